// Sound costs against their budgets: mixing five busy channels for a second of output through
// the engine's sound output (goal under 1 ms of CPU), and decoding music and voices as multiples
// of real time (goals 500x and 100x). The figures are printed at the end of the run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/headless_platform.h"
#include "sound/mixer.h"
#include "sound/music_ring.h"
#include "sound/ogg_decoder.h"
#include "sound/ogg_encoder.h"
#include "sound/sound_output.h"
#include "sound/wady_block.h"
#include "sound/wady_encoder.h"
#include "sound/wady_stream.h"

namespace tsumugi {
namespace {

std::map<std::string, std::string>& Figures() {
  static std::map<std::string, std::string> figures;
  return figures;
}

PcmSound Tone(int channels, int rate, double seconds, double hz, double amplitude) {
  PcmSound sound;
  sound.channels = channels;
  sound.rate = rate;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  for (std::size_t i = 0; i < frames; ++i) {
    // A little vibrato keeps the codecs from seeing a perfectly periodic signal.
    const double t = static_cast<double>(i) / rate;
    const double phase = 2 * M_PI * hz * t + 3 * std::sin(2 * M_PI * 5 * t);
    for (int c = 0; c < channels; ++c) {
      sound.samples.push_back(static_cast<std::int16_t>(amplitude * std::sin(phase + c)));
    }
  }
  return sound;
}

void BM_MixFiveChannels(benchmark::State& state) {
  // The path the sound device takes: the engine's output, called in device-sized pieces, with
  // every channel busy at the rates and codecs games use (so every resampling path runs), the
  // music on its ring, and a fade stepping the music volume every timer tick so that volume
  // glides run too. One-shots loop here only so that they stay busy; they mix the same way.
  HeadlessPlatform platform;
  SoundOutput output(platform);
  Mixer& mixer = output.mixer();
  mixer.Play(MixerChannel::kVoice, *DecodeOgg(*EncodeOgg(Tone(1, 22050, 5, 220, 8000), 0.4f)), -300,
             true);
  mixer.Play(MixerChannel::kEffect,
             *DecodeWadyBlock(EncodeWadyBlock(Tone(1, 22050, 5, 440, 6000))->bytes), -600, true);
  mixer.Play(MixerChannel::kLoopEffect,
             *DecodeWadyBlock(EncodeWadyBlock(Tone(2, 44100, 5, 330, 5000))->bytes), -1000, true);
  const std::vector<std::uint8_t> music = EncodeWadyStream(Tone(2, 44100, 10, 110, 9000), 0)->bytes;
  MusicRing ring;
  std::int32_t play_once = 0;
  ring.Start(mixer, MixerChannel::kMusic, std::make_unique<MemoryByteSource>(music), music.size(),
             -200, play_once);
  mixer.Play(MixerChannel::kExtra,
             *DecodeWadyStreamFile(EncodeWadyStream(Tone(2, 48000, 5, 660, 4000), 0)->bytes), -800,
             true);
  constexpr int kCallbackFrames = 1024;
  constexpr int kTickFrames = kMixerRate * 55 / 1000;
  std::vector<std::int16_t> out(2 * kCallbackFrames);
  int music_volume = -200;
  for (auto _ : state) {
    int next_tick = kTickFrames;
    for (int done = 0; done < kMixerRate; done += kCallbackFrames) {
      output.RenderAudio(out.data(), std::min(kCallbackFrames, kMixerRate - done));
      if (done >= next_tick) {
        next_tick += kTickFrames;
        music_volume = music_volume < -1500 ? -200 : music_volume - 50;
        mixer.SetVolume(MixerChannel::kMusic, music_volume);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["audio_s"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixFiveChannels)->Unit(benchmark::kMillisecond);

void BM_WadyStreamDecode(benchmark::State& state) {
  const PcmSound music = Tone(2, 44100, 10, 110, 12000);
  const std::vector<std::uint8_t> file = EncodeWadyStream(music, 0)->bytes;
  auto decoder = WadyStreamDecoder::Open(file, file.size());
  MemoryByteSource source(file);
  std::vector<std::int16_t> segment(2 * decoder->segment_frames());
  std::int32_t play_once = 0;
  for (auto _ : state) {
    // One second per call, as the music ring refills.
    decoder->Decode(source, segment, decoder->segment_frames(), play_once);
    benchmark::DoNotOptimize(segment.data());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WadyStreamDecode)->Unit(benchmark::kMicrosecond);

void BM_OggDecodeVoice(benchmark::State& state) {
  const PcmSound voice = Tone(1, 22050, 4, 180, 10000);
  const std::vector<std::uint8_t> ogg = *EncodeOgg(voice, 0.4f);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeOgg(ogg));
  state.counters["x_realtime"] =
      benchmark::Counter(4.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OggDecodeVoice)->Unit(benchmark::kMillisecond);

// Prints each figure against its goal after the table.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      // Adjusted times are per iteration in each benchmark's own unit.
      char line[160];
      if (name == "BM_MixFiveChannels") {
        std::snprintf(line, sizeof line, "%.3f ms of CPU per second of output (goal < 1 ms)",
                      run.GetAdjustedCPUTime());
      } else if (name == "BM_WadyStreamDecode") {
        std::snprintf(line, sizeof line, "%.0fx real time (goal >= 500x)",
                      1e6 / run.GetAdjustedCPUTime());
      } else if (name == "BM_OggDecodeVoice") {
        std::snprintf(line, sizeof line, "%.0fx real time (goal >= 100x)",
                      4e3 / run.GetAdjustedCPUTime());
      } else {
        continue;
      }
      Figures()[name] = line;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const auto& [name, line] : Figures())
      std::printf("%-22s %s\n", name.c_str(), line.c_str());
  }
};

}  // namespace
}  // namespace tsumugi

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tsumugi::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
