#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "sound/encode_checks.h"
#include "sound/wady_block.h"
#include "sound/wady_encoder.h"
#include "sound/wady_format.h"

namespace tsumugi {
namespace {

// Weight of one coded byte against squared sample error: runs win where they cost little
// accuracy, and a one-byte code is never traded for a run that is audibly worse.
constexpr double kByteCost = 64;

std::int16_t Wrap16(int value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Same arithmetic as the decoder's runs, so the encoder knows the exact samples a run makes.
std::int16_t RunSample(float x) {
  const int v = static_cast<int>(x);
  return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

struct OneByteCode {
  std::uint8_t code = 0;
  std::int16_t value = 0;
  int error = 0;
};

// The one-byte code that lands closest to `target` from state `s`.
OneByteCode BestOneByte(std::int16_t s, int target) {
  OneByteCode best;
  // Level codes: multiples of 1024 from -32768 to 31744.
  const int k = std::clamp((target + (target >= 0 ? 512 : -512)) / 1024, -32, 31);
  best.value = static_cast<std::int16_t>(k * 1024);
  best.code = static_cast<std::uint8_t>(((k >= 0 ? 64 + k : 128 + k) << 1) | 1);
  best.error = std::abs(best.value - target);
  for (int v = 0; v < 64 && best.error != 0; ++v) {
    const std::int16_t value = Wrap16(s + kWadyBlockDeltas[v]);
    const int error = std::abs(value - target);
    if (error < best.error) best = {static_cast<std::uint8_t>((v << 1) | 1), value, error};
  }
  return best;
}

struct RunCode {
  unsigned length_index = 0;
  std::int16_t target = 0;
  double cost = 0;  // per sample, squared error plus byte cost
};

double RunSquaredError(std::int16_t s, std::int16_t target, unsigned n, const std::int16_t* x) {
  const float d = static_cast<float>(target - s) / static_cast<float>(n);
  float xf = s;
  double sse = 0;
  for (unsigned k = 0; k < n; ++k) {
    xf += d;
    const double e = RunSample(xf) - x[k];
    sse += e * e;
  }
  return sse;
}

// The cheapest run from state `s` over at most `room` of the samples at `x`, if any fits.
std::optional<RunCode> BestRun(std::int16_t s, const std::int16_t* x, std::size_t room) {
  std::optional<RunCode> best;
  for (unsigned index = 0; index < kWadyRunLengths.size(); ++index) {
    const unsigned n = kWadyRunLengths[index];
    if (n > room) break;
    // Run targets are multiples of 16; try the nearest and its neighbours.
    const int end = x[n - 1];
    const int nearest = std::clamp((end + (end >= 0 ? 8 : -8)) / 16 * 16, -32768, 32752);
    for (int t : {nearest - 16, nearest, nearest + 16}) {
      if (t < -32768 || t > 32752) continue;
      const auto target = static_cast<std::int16_t>(t);
      const double cost = (RunSquaredError(s, target, n, x) + 2 * kByteCost) / n;
      if (!best || cost < best->cost) best = RunCode{index, target, cost};
    }
  }
  return best;
}

// One channel block: unread value (here the channel's sample count), code count, first
// sample, codes. The last 300 codes start from silence, as the decoder forces, and are
// one-byte codes so that exactly 300 of them cover the last 300 samples.
std::vector<std::uint8_t> EncodeChannel(const std::vector<std::int16_t>& x) {
  std::vector<std::uint8_t> block(10);
  le::WriteU32(block, 0, static_cast<std::uint32_t>(x.size()));
  le::WriteU16(block, 8, static_cast<std::uint16_t>(x[0]));
  const std::size_t rest = x.size() - 1;
  const std::size_t head_end =
      rest >= kWadyBlockTailCodes ? x.size() - kWadyBlockTailCodes : x.size();
  std::uint32_t count = 0;
  std::int16_t s = x[0];
  std::size_t i = 1;
  while (i < head_end) {
    const OneByteCode one = BestOneByte(s, x[i]);
    const double one_cost = static_cast<double>(one.error) * one.error + kByteCost;
    const std::optional<RunCode> run = BestRun(s, x.data() + i, head_end - i);
    if (run && run->cost < one_cost) {
      const auto bits = static_cast<std::uint16_t>(run->target);
      block.push_back(static_cast<std::uint8_t>((bits & 0xF0) | run->length_index << 1));
      block.push_back(static_cast<std::uint8_t>(bits >> 8));
      s = run->target;
      i += kWadyRunLengths[run->length_index];
    } else {
      block.push_back(one.code);
      s = one.value;
      ++i;
    }
    ++count;
  }
  if (head_end < x.size()) s = 0;
  for (; i < x.size(); ++i, ++count) {
    const OneByteCode one = BestOneByte(s, x[i]);
    block.push_back(one.code);
    s = one.value;
  }
  le::WriteU32(block, 4, count);
  return block;
}

}  // namespace

std::optional<EncodedSound> EncodeWadyBlock(const PcmSound& sound, std::string* error) {
  if (!CheckEncodable(sound, error)) return std::nullopt;
  WadyHeader header;
  header.channels = static_cast<std::uint16_t>(sound.channels);
  header.pcm_size = static_cast<std::uint32_t>(sound.samples.size() * 2);
  header.format = Pcm16Format(sound.channels, sound.rate);
  const auto head = SerializeWadyHeader(header);

  EncodedSound out;
  out.bytes.assign(head.begin(), head.end());
  for (int channel = 0; channel < sound.channels; ++channel) {
    const std::vector<std::uint8_t> block = EncodeChannel(ChannelSamples(sound, channel));
    // Stereo blocks are each preceded by their length.
    if (sound.channels == 2) {
      le::AppendU32(out.bytes, static_cast<std::uint32_t>(block.size()));
    }
    out.bytes.insert(out.bytes.end(), block.begin(), block.end());
  }
  const std::optional<PcmSound> decoded = DecodeWadyBlock(out.bytes);
  return WithMeasuredQuality(std::move(out.bytes), sound, decoded, error);
}

}  // namespace tsumugi
