// Encoder for the packed picture format. The LZ stage uses hash chains over a 16 KiB window
// with one step of lazy matching; the run-length and delta stages are kept only when they make
// the result smaller.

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
constexpr std::size_t kLazyLength = 32;   // shorter matches are checked against the next byte's

// Token costs in bits, the control bit included.
constexpr int kLiteralBits = 9;
constexpr int kShortBits = 9;
constexpr int kMediumBits = 17;
constexpr int kLongBits = 25;

struct Match {
  std::size_t distance = 0;
  std::size_t length = 0;  // what one token can carry
  int savings = 0;         // bits saved against sending the bytes as literals
};

// The token that carries the most of `available` matching bytes at `distance`.
Match BestToken(std::size_t distance, std::size_t available) {
  Match m{distance, 0, 0};
  int cost;
  if (distance <= 32 && available >= 2 && available <= 4) {
    m.length = available;
    cost = kShortBits;
  } else if (available < 3) {
    return m;
  } else if (distance <= 1024 && available <= 18) {
    m.length = available;
    cost = kMediumBits;
  } else {
    m.length = available >= 4096   ? 4096
               : available >= 1024 ? 1024
               : available >= 256  ? 256
                                   : available;
    cost = kLongBits;
  }
  m.savings = static_cast<int>(m.length) * kLiteralBits - cost;
  return m;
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
        last_pair_(std::size_t{1} << 16, 0) {}

  // Adds position p to the chains; positions must be inserted in order.
  void Insert(std::size_t p) {
    if (p + 2 > size_) return;
    last_pair_[Pair(p)] = static_cast<std::uint32_t>(p + 1);
    if (p + 3 > size_) return;
    const std::uint32_t h = Hash(p);
    prev_[p & (kWindow - 1)] = head_[h];
    head_[h] = static_cast<std::uint32_t>(p + 1);
  }

  // Best match for position p among positions already inserted.
  Match Find(std::size_t p) const {
    Match best;
    const std::size_t limit = std::min(kMaxMatch, size_ - p);
    if (limit < 2) return best;
    if (limit >= 3) {
      std::uint32_t candidate = head_[Hash(p)];
      for (int step = 0; candidate != 0 && step < kMaxChainSteps; ++step) {
        const std::size_t c = candidate - 1;
        const std::size_t distance = p - c;
        if (distance > kWindow) break;
        const std::size_t probe = std::min(best.length, limit - 1);
        if (data_[c + probe] == data_[p + probe]) {
          const std::size_t length = CommonLength(data_ + c, data_ + p, limit);
          const Match m = BestToken(distance, length);
          if (m.savings > best.savings) best = m;
          if (length >= kNiceLength || length == limit) break;
        }
        const std::uint32_t next = prev_[c & (kWindow - 1)];
        if (next == 0 || next - 1 >= c) break;  // the slot was reused by a newer position
        candidate = next;
      }
    }
    if (best.savings < kShortBits && p >= 1) {
      // Two-byte repeats nearby are worth a one-byte token; the 3-byte chains cannot see them.
      const std::uint32_t last = last_pair_[Pair(p)];
      if (last != 0 && p - (last - 1) <= 32) {
        const std::size_t d = p - (last - 1);
        const Match m =
            BestToken(d, CommonLength(data_ + p - d, data_ + p, std::min<std::size_t>(4, limit)));
        if (m.savings > best.savings) best = m;
      }
    }
    return best;
  }

 private:
  std::uint32_t Pair(std::size_t p) const { return data_[p] | (data_[p + 1] << 8); }

  std::uint32_t Hash(std::size_t p) const {
    const std::uint32_t v = data_[p] | (data_[p + 1] << 8) | (data_[p + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::vector<std::uint32_t> head_;       // position + 1 of the newest entry, 0 = none
  std::vector<std::uint32_t> prev_;       // per window slot: position + 1 of the previous entry
  std::vector<std::uint32_t> last_pair_;  // per two-byte value: position + 1 of its newest start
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

  void Emit(const Match& m) {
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

void LzCompress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  MatchFinder finder(data, size);
  LzWriter writer(out);
  std::size_t literal_start = 0;
  std::size_t p = 0;
  Match current;
  bool have_current = false;
  while (p < size) {
    if (!have_current) current = finder.Find(p);
    finder.Insert(p);
    have_current = false;
    if (current.savings <= 0) {
      ++p;
      continue;
    }
    if (current.length < kLazyLength && p + 1 < size) {
      const Match next = finder.Find(p + 1);
      if (next.savings > current.savings) {
        // A better match one byte later: send this byte as a literal and take that one.
        ++p;
        current = next;
        have_current = true;
        continue;
      }
    }
    writer.Literals(data + literal_start, p - literal_start);
    writer.Emit(current);
    for (std::size_t k = 1; k < current.length; ++k) finder.Insert(p + k);
    p += current.length;
    literal_start = p;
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
  LzCompress(stage_input.data(), stage_input.size(), out);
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
