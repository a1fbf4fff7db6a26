/*
 * Codes a sound as one byte per sample, choosing each byte by the value the decoder would reach
 * from its current state. One scale serves the whole file, so trial runs over all or part of the
 * sound come first and the scale with the least squared error wins. The real pass then starts from
 * zero, as the decoder does, and notes the decoder values on reaching the loop frame. The finished
 * file is decoded again to measure its quality.
 */
#include <algorithm>
#include <array>
#include <cstdlib>

#include "sound/encode_checks.h"
#include "sound/wady_encoder.h"
#include "sound/wady_format.h"
#include "sound/wady_stream.h"

namespace tsumugi {
namespace {

// Scales tried for a sound; small ones resolve quiet passages finely, large ones follow
// steep slopes. Level codes cover whatever a scale cannot reach.
constexpr std::array<int, 20> kScales = {1,  2,  3,  4,  5,  6,  7,  8,  10, 12,
                                         14, 16, 20, 24, 32, 40, 48, 64, 96, 128};
// Scale trials look at this many evenly spread pieces of a long sound, not all of it.
constexpr std::size_t kTrialPieces = 32;
// Sounds of up to 32 * 8192 = 262144 frames are tried whole.
constexpr std::size_t kTrialPieceFrames = 8192;

// Picks codes for one scale. It holds no channel state: callers pass one state per channel, which
// lets stereo channels share a coder.
class StreamCoder {
 public:
  explicit StreamCoder(int scale) : scale_(scale) {
    // Only the non-negative half of the steps is kept, in ascending order as the binary search in
    // Code requires.
    for (int i = 0; i < 64; ++i) steps_[i] = scale * kWadyStreamSteps[i];
  }

  // The byte whose decoded value from `state` lands closest to `target`; `state` moves on.
  std::uint8_t Code(std::int16_t& state, int target) const {
    // Rounds to the nearest multiple of 512, so 1000 gives k = 2 and level 1024. The limits keep
    // the level within -32768 to 32256.
    const int k = std::clamp((target + (target >= 0 ? 256 : -256)) / 512, -64, 63);
    // The low seven bits of a negative k yield the decoder's wrapped level: k = -1 becomes 0xFF,
    // which decodes to -512.
    std::uint8_t best = static_cast<std::uint8_t>(0x80 | (k & 0x7F));
    std::int16_t best_value = static_cast<std::int16_t>(k * 512);
    int best_error = std::abs(best_value - target);
    const int want = target - state;
    const int magnitude = std::abs(want);
    // Finds the first step not smaller than the distance, so the best step is this one or the one
    // before. At scale 1, from state 0 to target 5, the index is 3 and the candidates are 4 and 6;
    // both miss by 1 and the earlier, 4, is kept. The index is 64 when the distance exceeds the
    // largest step, which leaves only step 63 to try.
    const int index = static_cast<int>(std::lower_bound(steps_.begin(), steps_.end(), magnitude) -
                                       steps_.begin());
    for (int i : {index - 1, index}) {
      if (i < 0 || i > 63) continue;
      const std::uint8_t b = static_cast<std::uint8_t>(want >= 0 || i == 0 ? i : 64 + i);
      // Wraps as the decoder does, so a step over the edge is judged by the value it would really
      // produce.
      const auto value = static_cast<std::int16_t>(
          static_cast<std::uint16_t>(state + scale_ * kWadyStreamSteps[b]));
      const int error = std::abs(value - target);
      if (error < best_error) {
        best = b;
        best_value = value;
        best_error = error;
      }
    }
    state = best_value;
    return best;
  }

 private:
  int scale_;
  std::array<int, 64> steps_{};
};

double TrialSquaredError(const PcmSound& sound, int scale) {
  const StreamCoder coder(scale);
  const std::size_t frames = sound.frames();
  const std::size_t ch = static_cast<std::size_t>(sound.channels);
  const bool whole = frames <= kTrialPieces * kTrialPieceFrames;
  const std::size_t pieces = whole ? 1 : kTrialPieces;
  const std::size_t piece_frames = whole ? frames : kTrialPieceFrames;
  double sse = 0;
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    // Spreads the pieces from the first frame to the last. For 300000 frames, piece 0 starts at 0
    // and piece 31 at 291808, ending exactly at the end. A whole trial must not reach the
    // division, as its divisor would be zero.
    const std::size_t start = whole ? 0 : piece * (frames - piece_frames) / (pieces - 1);
    std::array<std::int16_t, 2> state{};
    for (std::size_t f = start; f < start + piece_frames; ++f) {
      for (std::size_t c = 0; c < ch; ++c) {
        const int target = sound.samples[f * ch + c];
        // The byte is dropped; only the state it leaves matters for the error.
        coder.Code(state[c], target);
        const double e = state[c] - target;
        sse += e * e;
      }
    }
  }
  return sse;
}

}  // namespace

std::optional<EncodedSound> EncodeWadyStream(const PcmSound& sound, std::size_t loop_start,
                                             std::string* error) {
  if (!CheckEncodable(sound, error)) return std::nullopt;
  if (loop_start >= sound.frames()) {
    if (error != nullptr) {
      *error = "loop start " + std::to_string(loop_start) + " is not inside the sound's " +
               std::to_string(sound.frames()) + " frames";
    }
    return std::nullopt;
  }
  int scale = kScales[0];
  double best = TrialSquaredError(sound, scale);
  for (int candidate : kScales) {
    const double sse = TrialSquaredError(sound, candidate);
    // A tie keeps the earlier, smaller scale.
    if (sse < best) {
      best = sse;
      scale = candidate;
    }
  }

  const std::size_t ch = static_cast<std::size_t>(sound.channels);
  WadyHeader header;
  header.scale = static_cast<std::uint8_t>(scale);
  header.channels = static_cast<std::uint16_t>(ch);
  header.frames_per_second = static_cast<std::uint32_t>(sound.rate);
  header.coded_length = static_cast<std::uint32_t>(sound.samples.size());
  header.frame_count = static_cast<std::uint32_t>(sound.frames());
  header.pcm_size = static_cast<std::uint32_t>(sound.samples.size() * 2);
  // Counted in coded bytes, one per sample, so stereo frame 1000 lies at offset 2000.
  header.loop_offset = static_cast<std::uint32_t>(loop_start * ch);
  header.format = Pcm16Format(sound.channels, sound.rate);

  std::vector<std::uint8_t> coded(sound.samples.size());
  const StreamCoder coder(scale);
  std::array<std::int16_t, 2> state{};
  for (std::size_t f = 0; f < sound.frames(); ++f) {
    // Taken before this frame is coded, because its bytes may be steps from the previous frame's
    // values. Restoring these values makes the jump back decode to the same samples as the first
    // pass.
    if (f == loop_start) {
      header.loop_left = state[0];
      header.loop_right = state[1];
    }
    for (std::size_t c = 0; c < ch; ++c) {
      coded[f * ch + c] = coder.Code(state[c], sound.samples[f * ch + c]);
    }
  }

  const auto head = SerializeWadyHeader(header);
  EncodedSound out;
  out.bytes.reserve(head.size() + coded.size());
  out.bytes.assign(head.begin(), head.end());
  out.bytes.insert(out.bytes.end(), coded.begin(), coded.end());
  const std::optional<PcmSound> decoded = DecodeWadyStreamFile(out.bytes);
  return WithMeasuredQuality(std::move(out.bytes), sound, decoded, error);
}

}  // namespace tsumugi
