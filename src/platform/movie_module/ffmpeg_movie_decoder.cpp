/*
 * Decodes a movie through FFmpeg, with pictures and sound drawn from one demuxer. Whichever side
 * asks for data also feeds the other: video packets wait compressed in `video_packets`, sound
 * waits as resampled samples in `audio_fifo`. OpenFfmpegMovieDecoder sets everything up and
 * decodes the first picture before a decoder object exists. The State shared by pictures and sound
 * has no lock, so calls on one decoder must not overlap.
 */
#include "platform/movie_module/ffmpeg_movie_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/movie_module/ffmpeg_log.h"

namespace tsumugi {
namespace {

constexpr int kAudioRate = 44100;
constexpr int kIoBufferSize = 64 * 1024;
constexpr int kMaxSide = 8192;
// Packets of one stream read ahead while looking for the other's; a file that interleaves
// worse than this is treated as ended.
constexpr std::size_t kMaxQueuedPackets = 4096;

// FFmpeg's read callback. Zero bytes must become AVERROR_EOF, since zero is no valid answer here;
// a read error therefore also looks like the end of the file.
int ReadFile(void* opaque, std::uint8_t* buffer, int size) {
  const std::size_t got =
      std::fread(buffer, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(opaque));
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(opaque);
  if (whence == AVSEEK_SIZE) {
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
  }
  // AVSEEK_FORCE is a flag mixed into `whence` that fseek does not know, so it is masked out.
  if (std::fseek(file, static_cast<long>(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
  return std::ftell(file);
}

// Playlists, concatenations and references to other files all open through here.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

AVCodecContext* OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr) return nullptr;
  context->thread_count = 1;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// Owns the FFmpeg objects of one movie. The pointers start null and the destructor copes with
// null, so an early return during opening releases just what exists so far.
struct State {
  std::FILE* file = nullptr;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  int video_index = -1;
  int audio_index = -1;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* current = nullptr;  // the frame shown
  AVFrame* next = nullptr;     // decoded, not yet due
  AVFrame* sound = nullptr;
  bool next_valid = false;
  std::deque<AVPacket*> video_packets;
  std::vector<std::int16_t> audio_fifo;  // interleaved stereo
  // Index of the first unread sample, counted in single int16 values, so a stereo frame moves it
  // by two.
  std::size_t audio_read = 0;
  bool demux_ended = false;
  bool video_flushed = false;
  bool video_ended = false;
  bool audio_flushed = false;
  bool failed = false;
  std::int64_t frame_ms = 0;
  std::int64_t next_ms = 0;
  // Used where a timestamp is missing and for how long the last frame stays; 40 ms unless a frame
  // rate is known.
  std::int64_t frame_duration_ms = 40;

  ~State() {
    for (AVPacket* queued : video_packets) av_packet_free(&queued);
    av_packet_free(&packet);
    av_frame_free(&current);
    av_frame_free(&next);
    av_frame_free(&sound);
    sws_freeContext(scaler);
    swr_free(&resampler);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    // The format context reads through `io`, and `io` reads from `file`, so they go in that order.
    // The buffer is freed through `io` because FFmpeg may have replaced the one first allocated.
    avformat_close_input(&format);
    if (io != nullptr) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (file != nullptr) std::fclose(file);
  }

  // Times count from the stream's start: with a time base of 1/90000, a start of 45000 and a
  // timestamp of 48600, the result is 3600 * 1000 / 90000 = 40 ms.
  std::int64_t MillisecondsOf(const AVFrame* frame, std::int64_t fallback) const {
    const std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return fallback;
    const AVStream* stream = format->streams[video_index];
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return av_rescale_q(pts - start, stream->time_base, AVRational{1, 1000});
  }

  // Grows the fifo by an upper estimate, then cuts it to what was really made: with room for 1200
  // frames and 1152 produced, 2400 values are added and 96 taken off again. A null `in` drains
  // what the resampler still holds.
  void Resample(const AVFrame* in) {
    const int room = swr_get_out_samples(resampler, in != nullptr ? in->nb_samples : 0);
    if (room <= 0) return;
    const std::size_t at = audio_fifo.size();
    audio_fifo.resize(at + static_cast<std::size_t>(room) * 2);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(audio_fifo.data() + at);
    const int made =
        swr_convert(resampler, &out, room,
                    in != nullptr ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                    in != nullptr ? in->nb_samples : 0);
    audio_fifo.resize(at + static_cast<std::size_t>(std::max(made, 0)) * 2);
  }

  // A packet the decoder rejects is skipped, so damaged sound does not stop the movie. A null
  // packet makes the decoder give out its last frames.
  void DecodeAudio(const AVPacket* in) {
    if (avcodec_send_packet(audio, in) < 0) return;
    while (avcodec_receive_frame(audio, sound) == 0) {
      Resample(sound);
      av_frame_unref(sound);
    }
  }

  // One packet from the file: audio is decoded at once, video queued for its frames.
  void Demux() {
    if (demux_ended) return;
    // A full video queue ends demuxing for both streams; what is already queued is still decoded.
    if (video_packets.size() >= kMaxQueuedPackets || av_read_frame(format, packet) < 0) {
      demux_ended = true;
      return;
    }
    if (packet->stream_index == video_index) {
      video_packets.push_back(av_packet_clone(packet));
    } else if (packet->stream_index == audio_index && audio != nullptr) {
      DecodeAudio(packet);
    }
    av_packet_unref(packet);
  }

  // Asks the decoder for a frame first and feeds it one packet only when it wants input. Once
  // queue and file are used up, a single null packet makes it release the frames it held back, and
  // AVERROR_EOF then ends the loop. False means the end or, with `failed` set, an error.
  bool DecodeVideo(AVFrame* out) {
    for (;;) {
      const int received = avcodec_receive_frame(video, out);
      if (received == 0) return true;
      if (received == AVERROR_EOF) return false;
      if (received != AVERROR(EAGAIN)) {
        failed = true;
        return false;
      }
      while (video_packets.empty() && !demux_ended) Demux();
      if (!video_packets.empty()) {
        AVPacket* queued = video_packets.front();
        video_packets.pop_front();
        const int sent = avcodec_send_packet(video, queued);
        av_packet_free(&queued);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
          failed = true;
          return false;
        }
      } else if (!video_flushed) {
        video_flushed = true;
        avcodec_send_packet(video, nullptr);
      } else {
        return false;
      }
    }
  }
};

class FfmpegMovieDecoder final : public MovieDecoder {
 public:
  explicit FfmpegMovieDecoder(std::unique_ptr<State> state) : s_(std::move(state)) {}

  int width() const override { return s_->video->width; }
  int height() const override { return s_->video->height; }
  bool has_audio() const override { return s_->audio != nullptr; }
  std::uint32_t frame_ms() const override { return static_cast<std::uint32_t>(s_->frame_ms); }
  bool AdvanceTo(std::uint32_t ms) override;
  void ScaleInto(std::uint8_t* bgr, int width, int height, int stride) override;
  void DiscardAudio() override;
  std::size_t ReadAudio(std::int16_t* stereo, std::size_t frames) override;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace

MovieDecoder* OpenFfmpegMovieDecoder(const std::filesystem::path& path) {
  QuietFfmpegLog();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  auto s = std::make_unique<State>();
  s->file = std::fopen(path.c_str(), "rb");
  if (s->file == nullptr) return nullptr;
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) return nullptr;
  s->io = avio_alloc_context(buffer, kIoBufferSize, 0, s->file, ReadFile, nullptr, SeekFile);
  if (s->io == nullptr) {
    av_free(buffer);
    return nullptr;
  }
  s->format = avformat_alloc_context();
  if (s->format == nullptr) return nullptr;
  s->format->pb = s->io;
  s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  s->format->io_open = RefuseNestedOpen;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "none", 0);
  const int opened = avformat_open_input(&s->format, path.filename().c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    s->format = nullptr;  // freed by the failed open
    return nullptr;
  }
  if (avformat_find_stream_info(s->format, nullptr) < 0) return nullptr;

  s->video_index = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s->video_index < 0) return nullptr;
  const AVStream* stream = s->format->streams[s->video_index];
  s->video = OpenDecoder(stream);
  if (s->video == nullptr || s->video->width <= 0 || s->video->height <= 0 ||
      s->video->width > kMaxSide || s->video->height > kMaxSide) {
    return nullptr;
  }
  const AVRational rate = av_guess_frame_rate(s->format, const_cast<AVStream*>(stream), nullptr);
  if (rate.num > 0 && rate.den > 0) {
    // For 30000/1001 frames a second this is 1000 * 1001 / 30000, rounded to 33 ms; the floor of 1
    // keeps time moving at very high rates.
    s->frame_duration_ms = std::max<std::int64_t>(1, av_rescale(1000, rate.den, rate.num));
  }

  s->audio_index = av_find_best_stream(s->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (s->audio_index >= 0) {
    s->audio = OpenDecoder(s->format->streams[s->audio_index]);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // If the sound cannot be converted, its decoder is dropped and the movie plays as one without
    // sound.
    if (s->audio != nullptr &&
        (swr_alloc_set_opts2(&s->resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioRate,
                             &s->audio->ch_layout, s->audio->sample_fmt, s->audio->sample_rate, 0,
                             nullptr) < 0 ||
         swr_init(s->resampler) < 0)) {
      avcodec_free_context(&s->audio);
    }
  }

  // Demuxing needs the packet and the sound frame, so they must exist before the first DecodeVideo
  // below.
  s->packet = av_packet_alloc();
  s->current = av_frame_alloc();
  s->next = av_frame_alloc();
  s->sound = av_frame_alloc();
  if (s->packet == nullptr || s->current == nullptr || s->next == nullptr || s->sound == nullptr) {
    return nullptr;
  }
  // A file whose first frame does not decode is no movie.
  if (!s->DecodeVideo(s->current)) return nullptr;
  // The first picture counts as time 0 whatever its timestamp says.
  s->frame_ms = 0;
  return new FfmpegMovieDecoder(std::move(s));
}

// Keeps one picture decoded ahead and makes it current once it is due; pictures overtaken on the
// way are still decoded. With 40 ms frames at 0, 40 and 80, the last, AdvanceTo(90) swaps twice,
// ends on 80 and returns true; AdvanceTo(120) returns false, as 120 is not below 80 + 40.
bool FfmpegMovieDecoder::AdvanceTo(std::uint32_t ms) {
  State& s = *s_;
  if (s.failed) return false;
  for (;;) {
    if (!s.next_valid && !s.video_ended) {
      av_frame_unref(s.next);
      if (s.DecodeVideo(s.next)) {
        s.next_valid = true;
        s.next_ms = s.MillisecondsOf(s.next, s.frame_ms + s.frame_duration_ms);
      } else {
        s.video_ended = true;
        if (s.failed) return false;
      }
    }
    if (s.next_valid && s.next_ms <= ms) {
      std::swap(s.current, s.next);
      s.frame_ms = s.next_ms;
      s.next_valid = false;
      continue;
    }
    return !s.video_ended || ms < s.frame_ms + s.frame_duration_ms;
  }
}

void FfmpegMovieDecoder::ScaleInto(std::uint8_t* bgr, int width, int height, int stride) {
  State& s = *s_;
  const AVFrame* frame = s.current;
  if (width <= 0 || height <= 0) return;
  // The cached context is rebuilt only when a size or the pixel format changes. The frame's own
  // size and format are used, so a change within the stream is followed.
  s.scaler = sws_getCachedContext(s.scaler, frame->width, frame->height,
                                  static_cast<AVPixelFormat>(frame->format), width, height,
                                  AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (s.scaler == nullptr) return;
  std::uint8_t* planes[4] = {bgr, nullptr, nullptr, nullptr};
  int strides[4] = {stride, 0, 0, 0};
  sws_scale(s.scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
}

// Without an audio decoder, Demux drops sound packets, ReadAudio returns 0 and has_audio turns
// false; nothing here opens the sound again.
void FfmpegMovieDecoder::DiscardAudio() {
  avcodec_free_context(&s_->audio);
  s_->audio_fifo.clear();
  s_->audio_read = 0;
}

std::size_t FfmpegMovieDecoder::ReadAudio(std::int16_t* stereo, std::size_t frames) {
  State& s = *s_;
  if (s.audio == nullptr) return 0;
  const auto available = [&s] { return (s.audio_fifo.size() - s.audio_read) / 2; };
  while (available() < frames && !s.demux_ended) s.Demux();
  // At the end of the file the decoder is drained before the resampler, since its last frames
  // still have to pass through it. The flag keeps this to one time.
  if (s.demux_ended && !s.audio_flushed) {
    s.audio_flushed = true;
    s.DecodeAudio(nullptr);
    s.Resample(nullptr);
  }
  const std::size_t n = std::min(frames, available());
  std::copy_n(s.audio_fifo.begin() + static_cast<std::ptrdiff_t>(s.audio_read), n * 2, stereo);
  s.audio_read += n * 2;
  // Used samples are erased only once more than 1048576 values have piled up, so moving the rest
  // to the front happens rarely.
  if (s.audio_read > (1u << 20)) {
    s.audio_fifo.erase(s.audio_fifo.begin(),
                       s.audio_fifo.begin() + static_cast<std::ptrdiff_t>(s.audio_read));
    s.audio_read = 0;
  }
  return n;
}

}  // namespace tsumugi
