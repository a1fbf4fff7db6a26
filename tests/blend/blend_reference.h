#pragma once
// Plain per-byte forms of the blends, written straight from their formulas, to check the
// vectorised ones against.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/picture.h"

namespace tsumugi::reference {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BlendConstant(const Bytes& a, const Bytes& b, int w) {
  Bytes out(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out[i] = (a[i] * w + b[i] * (256 - w)) >> 8;
  return out;
}

// Groups of 8 mask bytes that are all 0, counted from the start, keep base when asked to.
inline Bytes BlendMasked(const Bytes& base, const Bytes& over, const Bytes& mask,
                         bool keep_clear_groups) {
  Bytes out(base.size());
  for (std::size_t i = 0; i < base.size(); ++i) {
    out[i] = (base[i] * (255 - mask[i]) + over[i] * mask[i]) >> 8;
  }
  if (keep_clear_groups) {
    for (std::size_t g = 0; g + 8 <= base.size(); g += 8) {
      if (std::all_of(mask.begin() + g, mask.begin() + g + 8, [](int m) { return m == 0; })) {
        std::copy(base.begin() + g, base.begin() + g + 8, out.begin() + g);
      }
    }
  }
  return out;
}

inline Bytes ScaleBrightness(const Bytes& src, int v) {
  Bytes out(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) out[i] = (src[i] * v) >> 8;
  return out;
}

inline Bytes AddConstantSaturated(const Bytes& src, int c) {
  Bytes out(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) out[i] = std::min(255, src[i] + c);
  return out;
}

inline Bytes SubtractConstantSaturated(const Bytes& src, int c) {
  Bytes out(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) out[i] = std::max(0, src[i] - c);
  return out;
}

// Repeated single steps, as the wave transition applies them frame by frame.
inline Bytes StepTowards(const Bytes& from, const Bytes& target, int d) {
  Bytes out(from);
  for (std::size_t i = 0; i < from.size(); ++i) {
    for (int k = 0; k < d && out[i] != target[i]; ++k) out[i] += out[i] < target[i] ? 1 : -1;
  }
  return out;
}

inline Bytes BlendFraction(const Bytes& a, const Bytes& b, int s, int parts) {
  Bytes out(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out[i] = (a[i] * s + b[i] * (parts - s)) / parts;
  return out;
}

inline Picture Pixelate(const Picture& src, int size) {
  Picture out(src.width, src.height);
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        out.Row(y)[x * 3 + c] = src.Row(y / size * size)[x / size * size * 3 + c];
      }
    }
  }
  return out;
}

}  // namespace tsumugi::reference
