// Encoder for the packed picture format. The LZ stage finds matches by hash chains over a
// 16 KiB window and chooses its tokens by their cost in bits over the whole stream; the
// run-length and delta stages are kept only when they make the result smaller.

#include <algorithm>
#include <cstring>
#include <thread>

#include "core/little_endian.h"
#include "image/packed_picture.h"

namespace tsumugi {
namespace {

constexpr std::size_t kWindow = 16384;  // farthest distance a long match can encode
constexpr std::size_t kMaxMatch = 4096;
constexpr int kHashBits = 16;
constexpr int kMaxChainSteps = 32;
constexpr std::size_t kNiceLength = 258;  // long enough: stop looking further down the chain
constexpr std::size_t kTakenWhole = 32;   // matches this long are taken without weighing others
constexpr std::size_t kParseBlock = std::size_t{1} << 18;  // bytes whose tokens are chosen together

// Token costs in bits, the control bit included.
constexpr int kLiteralBits = 9;
constexpr int kShortBits = 9;
constexpr int kMediumBits = 17;
constexpr int kLongBits = 25;
// Delta-filtered pixels of photo-like pictures hold many chance repeats of 2 to 4 bytes close
// by. A one-byte token for one costs the decoder a mispredicted branch and an overlapping copy,
// far more than the bits it saves, so in those streams it must save this much more to be taken.
constexpr int kShortBitsAfterDelta = kShortBits + 16;

// A token that sends `length` bytes from `distance` back; distance 0 sends one literal.
struct Step {
  std::uint16_t length = 0;
  std::uint16_t distance = 0;
};

// Bits of the cheapest token that sends `length` bytes from `distance` back, 0 when none can;
// the short form is priced at `short_bits`.
int TokenBits(std::size_t distance, std::size_t length, int short_bits) {
  if (distance <= 32 && length <= 4) return length >= 2 ? short_bits : 0;
  if (length < 3) return 0;
  if (distance <= 1024 && length <= 18) return kMediumBits;
  if (length <= 255 || length == 256 || length == 1024 || length == 4096) return kLongBits;
  return 0;
}

// The most of `available` matching bytes that one token can carry.
std::size_t TokenLength(std::size_t available) {
  return available >= 4096 ? 4096 : available >= 1024 ? 1024 : available >= 256 ? 256 : available;
}

std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t n = 0;
  while (n + 8 <= limit) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + static_cast<std::size_t>(__builtin_ctzll(x ^ y) / 8);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

class MatchFinder {
 public:
  MatchFinder(const std::uint8_t* data, std::size_t size)
      : data_(data),
        size_(size),
        head_(std::size_t{1} << kHashBits, 0),
        prev_(kWindow, 0),
        last_triple_(std::size_t{1} << kHashBits, 0),
        last_pair_(std::size_t{1} << 16, 0) {}

  // Adds position p to the tables; positions must be inserted in order.
  void Insert(std::size_t p) {
    if (p + 2 > size_) return;
    last_pair_[Pair(p)] = static_cast<std::uint32_t>(p + 1);
    if (p + 3 > size_) return;
    last_triple_[TripleHash(p)] = static_cast<std::uint32_t>(p + 1);
    if (p + 4 > size_) return;
    const std::uint32_t h = QuadHash(p);
    prev_[p & (kWindow - 1)] = head_[h];
    head_[h] = static_cast<std::uint32_t>(p + 1);
  }

  // Calls found(distance, length) for the matches at p among positions already inserted, each
  // longer than those before it and so farther back. Returns the longest length.
  template <typename Found>
  std::size_t ForEachMatch(std::size_t p, Found&& found) const {
    const std::size_t limit = std::min(kMaxMatch, size_ - p);
    if (limit < 2) return 0;
    std::size_t best = 0;
    // The nearest repeat of the next 2 and 3 bytes: the chains hold 4-byte repeats only, which
    // keeps them short in noisy pictures, and a nearer repeat is never dearer.
    const auto nearest = [&](std::uint32_t last, std::size_t window) {
      if (last == 0 || p - (last - 1) > window) return;
      const std::size_t d = p - (last - 1);
      const std::size_t length = CommonLength(data_ + p - d, data_ + p, limit);
      if (length > best) {
        best = length;
        found(d, length);
      }
    };
    nearest(last_pair_[Pair(p)], 32);  // two bytes are worth a token only this near
    if (limit < 3) return best;
    nearest(last_triple_[TripleHash(p)], kWindow);
    if (limit < 4 || best >= kNiceLength) return best;
    std::uint32_t candidate = head_[QuadHash(p)];
    for (int step = 0; candidate != 0 && step < kMaxChainSteps; ++step) {
      const std::size_t c = candidate - 1;
      const std::size_t distance = p - c;
      if (distance > kWindow || best == limit) break;
      if (data_[c + best] == data_[p + best]) {
        const std::size_t length = CommonLength(data_ + c, data_ + p, limit);
        if (length > best) {
          best = length;
          found(distance, length);
          if (length >= kNiceLength) break;
        }
      }
      const std::uint32_t next = prev_[c & (kWindow - 1)];
      if (next == 0 || next - 1 >= c) break;  // the slot was reused by a newer position
      candidate = next;
    }
    return best;
  }

 private:
  std::uint32_t Pair(std::size_t p) const { return data_[p] | (data_[p + 1] << 8); }

  std::uint32_t TripleHash(std::size_t p) const {
    const std::uint32_t v = data_[p] | (data_[p + 1] << 8) | (data_[p + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  std::uint32_t QuadHash(std::size_t p) const {
    std::uint32_t v;
    std::memcpy(&v, data_ + p, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::vector<std::uint32_t> head_;         // position + 1 of the newest entry, 0 = none
  std::vector<std::uint32_t> prev_;         // per window slot: position + 1 of the previous entry
  std::vector<std::uint32_t> last_triple_;  // per 3-byte hash: position + 1 of its newest start
  std::vector<std::uint32_t> last_pair_;    // per two-byte value: position + 1 of its newest start
};

class LzWriter {
 public:
  explicit LzWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void Literals(const std::uint8_t* p, std::size_t n) {
    // A run token pays off from 10 bytes on: 1 header byte and 1 control bit instead of n bits.
    while (n >= 10) {
      const std::size_t k = std::min<std::size_t>(n, 40);
      Flag(true);
      out_.push_back(static_cast<std::uint8_t>(((k - 9) << 2) | 3));
      out_.insert(out_.end(), p, p + k);
      p += k;
      n -= k;
    }
    for (; n > 0; --n, ++p) {
      Flag(false);
      out_.push_back(*p);
    }
  }

  void Emit(Step m) {
    Flag(true);
    const std::size_t d = m.distance - 1;
    if (m.distance <= 32 && m.length <= 4) {
      out_.push_back(static_cast<std::uint8_t>((d << 2) | (m.length - 2)));
    } else if (m.distance <= 1024 && m.length <= 18) {
      out_.push_back(static_cast<std::uint8_t>(0x80 | (d >> 4)));
      out_.push_back(static_cast<std::uint8_t>(((d & 0x0F) << 4) | (m.length - 3)));
    } else {
      const std::uint8_t h = m.length == 4096   ? 0xFF
                             : m.length == 1024 ? 0xFE
                             : m.length == 256  ? 0xFD
                                                : static_cast<std::uint8_t>(m.length - 3);
      out_.push_back(static_cast<std::uint8_t>(0xC0 | (d >> 8)));
      out_.push_back(static_cast<std::uint8_t>(d & 0xFF));
      out_.push_back(h);
    }
  }

 private:
  // Each control byte carries the kind of the next eight tokens, most significant bit first.
  void Flag(bool set) {
    if (used_ == 8) {
      control_ = out_.size();
      out_.push_back(0);
      used_ = 0;
    }
    if (set) out_[control_] |= static_cast<std::uint8_t>(0x80 >> used_);
    ++used_;
  }

  std::vector<std::uint8_t>& out_;
  std::size_t control_ = 0;
  int used_ = 8;
};

// Fills `arrival` with the token ending at each position from `start` on, on the cheapest path
// there: the fewest bits, over a literal or any match length ending at it. Weighs the positions
// before `end`; returns where the path ends, at `end` or past it when a long match crosses it.
// `price` and `arrival` hold end - start + kMaxMatch entries.
std::size_t ChooseTokens(MatchFinder& finder, std::size_t start, std::size_t end, int short_bits,
                         std::vector<std::uint32_t>& price, std::vector<Step>& arrival) {
  std::fill(price.begin(), price.begin() + (end - start + kMaxMatch), UINT32_MAX);
  price[0] = 0;
  const auto offer = [&](std::size_t from, std::size_t length, std::size_t distance, int bits) {
    const std::uint32_t total = price[from] + static_cast<std::uint32_t>(bits);
    if (total < price[from + length]) {
      price[from + length] = total;
      arrival[from + length] = {static_cast<std::uint16_t>(length),
                                static_cast<std::uint16_t>(distance)};
    }
  };
  std::size_t p = start;
  while (p < end) {
    const std::size_t at = p - start;
    offer(at, 1, 0, kLiteralBits);
    // Matches come nearest first, so each length is offered from the nearest, cheapest one.
    std::size_t offered = 1;
    std::size_t longest_distance = 0;
    const std::size_t longest =
        finder.ForEachMatch(p, [&](std::size_t distance, std::size_t length) {
          const std::size_t weighed = std::min(length, kTakenWhole - 1);
          for (std::size_t l = offered + 1; l <= weighed; ++l) {
            if (const int bits = TokenBits(distance, l, short_bits)) offer(at, l, distance, bits);
          }
          offered = std::max(offered, weighed);
          longest_distance = distance;
        });
    finder.Insert(p);
    if (longest < kTakenWhole) {
      ++p;
      continue;
    }
    // A long match is taken as it is: weighing the positions inside it would cost much time
    // and gain little.
    const std::size_t length = TokenLength(longest);
    offer(at, length, longest_distance, kLongBits);
    for (std::size_t k = 1; k < length; ++k) finder.Insert(p + k);
    p += length;
  }
  return p;
}

void LzCompress(const std::uint8_t* data, std::size_t size, int short_bits,
                std::vector<std::uint8_t>& out) {
  MatchFinder finder(data, size);
  LzWriter writer(out);
  // The stream is parsed a block at a time, so the parse needs the same memory for any picture.
  const std::size_t entries = std::min(size, kParseBlock) + kMaxMatch;
  std::vector<std::uint32_t> price(entries);
  std::vector<Step> arrival(entries);
  std::vector<Step> path;
  std::size_t literal_start = 0;
  for (std::size_t start = 0; start < size;) {
    const std::size_t end = ChooseTokens(finder, start, std::min(size, start + kParseBlock),
                                         short_bits, price, arrival);
    path.clear();
    for (std::size_t q = end - start; q > 0; q -= arrival[q].length) path.push_back(arrival[q]);
    std::size_t p = start;
    for (auto step = path.rbegin(); step != path.rend(); ++step) {
      if (step->distance != 0) {
        writer.Literals(data + literal_start, p - literal_start);
        writer.Emit(*step);
        literal_start = p + step->length;
      }
      p += step->length;
    }
    start = end;
  }
  writer.Literals(data + literal_start, size - literal_start);
}

std::vector<std::uint8_t> RunLengthEncode(const std::uint8_t* p, std::size_t n) {
  std::vector<std::uint8_t> out;
  out.reserve(n / 2 + 16);
  std::size_t literal_start = 0;
  auto flush_literals = [&](std::size_t end) {
    while (literal_start < end) {
      const std::size_t k = std::min<std::size_t>(128, end - literal_start);
      out.push_back(static_cast<std::uint8_t>(k - 1));
      out.insert(out.end(), p + literal_start, p + literal_start + k);
      literal_start += k;
    }
  };
  std::size_t i = 0;
  while (i < n) {
    std::size_t best_unit = 0;
    std::size_t best_count = 0;
    std::ptrdiff_t best_gain = 1;  // a run that breaks a literal must pay for its new header
    for (std::size_t unit = 1; unit <= 4; ++unit) {
      if (n - i < 2 * unit) break;
      // Repeating units of `unit` bytes are exactly the bytes equal to the one `unit` before.
      std::size_t same = 0;
      const std::size_t reach = std::min(n - i, 8192 * unit) - unit;
      while (same < reach && p[i + unit + same] == p[i + same]) ++same;
      const std::size_t count = 1 + (same / unit);
      const std::ptrdiff_t gain =
          static_cast<std::ptrdiff_t>(count * unit) - static_cast<std::ptrdiff_t>(2 + unit);
      if (gain > best_gain) {
        best_gain = gain;
        best_unit = unit;
        best_count = count;
      }
    }
    if (best_unit == 0) {
      ++i;
      continue;
    }
    flush_literals(i);
    out.push_back(
        static_cast<std::uint8_t>(0x80 | ((best_unit - 1) << 5) | ((best_count - 1) >> 8)));
    out.push_back(static_cast<std::uint8_t>((best_count - 1) & 0xFF));
    out.insert(out.end(), p + i, p + i + best_unit);
    i += best_count * best_unit;
    literal_start = i;
  }
  flush_literals(n);
  return out;
}

std::vector<std::uint8_t> Pack(const Picture& picture, const std::vector<std::uint8_t>& stage_input,
                               std::uint8_t flags, std::size_t run_size) {
  std::vector<std::uint8_t> out(kPackedHeaderSize);
  out.reserve(kPackedHeaderSize + stage_input.size() / 2);
  const bool delta = (flags & kPackedDeltaFlag) != 0;
  LzCompress(stage_input.data(), stage_input.size(), delta ? kShortBitsAfterDelta : kShortBits,
             out);
  out[2] = flags;
  out[3] = 3;
  le::WriteU32(out, 4, static_cast<std::uint32_t>(out.size() - kPackedHeaderSize));
  le::WriteU32(out, 8, static_cast<std::uint32_t>(run_size));
  le::WriteU16(out, 12, static_cast<std::uint16_t>(picture.width));
  le::WriteU16(out, 14, static_cast<std::uint16_t>(picture.height));
  return out;
}

bool Encodable(const Picture& picture) {
  return picture.width >= 1 && picture.width <= 65535 && picture.height >= 1 &&
         picture.height <= 65535 &&
         std::uint64_t(picture.width) * picture.height <= kMaxPicturePixels &&
         picture.stride >= picture.width * 3 &&
         picture.pixels.size() >=
             std::size_t(picture.stride) * (picture.height - 1) + std::size_t(picture.width) * 3;
}

// Rows without padding, delta-filtered when asked.
std::vector<std::uint8_t> RawBytes(const Picture& picture, bool delta) {
  const std::size_t row = std::size_t(picture.width) * 3;
  std::vector<std::uint8_t> raw(row * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(raw.data() + row * y, picture.Row(y), row);
  }
  if (delta) {
    for (std::size_t i = raw.size(); i-- > 3;) {
      raw[i] = static_cast<std::uint8_t>(raw[i] - raw[i - 3]);
    }
  }
  return raw;
}

std::vector<std::uint8_t> EncodeStages(const Picture& picture, const std::vector<std::uint8_t>& raw,
                                       PackedStages stages) {
  const std::uint8_t delta_flag = stages.delta ? kPackedDeltaFlag : 0;
  if (!stages.run_length) return Pack(picture, raw, delta_flag, 0);
  const std::vector<std::uint8_t> runs = RunLengthEncode(raw.data(), raw.size());
  return Pack(picture, runs, delta_flag | kPackedRunLengthFlag, runs.size());
}

}  // namespace

std::vector<std::uint8_t> EncodePackedPicture(const Picture& picture, PackedStages stages) {
  if (!Encodable(picture)) return {};
  return EncodeStages(picture, RawBytes(picture, stages.delta), stages);
}

std::vector<std::uint8_t> EncodePackedPicture(const Picture& picture) {
  if (!Encodable(picture)) return {};
  // The four combinations are independent; packing a game's art is dominated by this.
  std::vector<std::uint8_t> results[4];
  {
    std::vector<std::jthread> workers;
    for (int k = 0; k < 4; ++k) {
      workers.emplace_back([&picture, &results, k] {
        const PackedStages stages{(k & 1) != 0, (k & 2) != 0};
        results[k] = EncodeStages(picture, RawBytes(picture, stages.delta), stages);
      });
    }
  }
  std::vector<std::uint8_t>* best = &results[0];
  for (std::vector<std::uint8_t>& packed : results) {
    if (packed.size() < best->size()) best = &packed;
  }
  return std::move(*best);
}

}  // namespace tsumugi
