#pragma once
// The scripts' state: integer arrays, bit arrays and ten short strings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/system_variables.h"

namespace tsumugi {

// A fixed array of bits: bit n is bit (n mod 8) of byte n div 8. Out-of-range tests read false
// and out-of-range sets and clears do nothing.
template <std::size_t kBits>
struct BitArray {
  std::array<std::uint8_t, (kBits + 7) / 8> bytes{};

  static constexpr std::size_t size() { return kBits; }
  bool Test(std::int64_t n) const {
    return n >= 0 && static_cast<std::size_t>(n) < kBits && (bytes[n >> 3] >> (n & 7)) & 1;
  }
  void Set(std::int64_t n) {
    if (n >= 0 && static_cast<std::size_t>(n) < kBits) bytes[n >> 3] |= 1u << (n & 7);
  }
  void Clear(std::int64_t n) {
    if (n >= 0 && static_cast<std::size_t>(n) < kBits) bytes[n >> 3] &= ~(1u << (n & 7));
  }
  void ClearAll() { bytes.fill(0); }
  std::size_t CountSet() const {
    std::size_t count = 0;
    for (std::uint8_t b : bytes) count += static_cast<std::size_t>(__builtin_popcount(b));
    return count;
  }

  bool operator==(const BitArray&) const = default;
};

inline constexpr std::size_t kStringVariableSize = 64;  // including the NUL
// The scene flag (E) that `@gameclr` sets: the game has been played to its end once.
inline constexpr int kClearedSceneFlag = 999;

struct Variables {
  std::array<std::int32_t, 1000> V{};
  // S000..S999, then G0..G9 as elements 1000..1009.
  std::array<std::int32_t, 1010> S{};
  BitArray<1024> F;
  BitArray<1024> E;
  BitArray<10000> T;
  BitArray<4000> picture_seen;
  BitArray<2000> recollection;
  BitArray<80001> read_marks;
  // Shift-JIS, NUL-terminated.
  std::array<std::array<char, kStringVariableSize>, 10> strings{};

  std::int32_t& G(int n) { return S[sys::kSettingVariables + n]; }
  std::int32_t G(int n) const { return S[sys::kSettingVariables + n]; }

  std::string_view String(int n) const { return std::string_view(strings[n].data()); }
  // Copies `text`, cut at 63 bytes so the NUL always fits.
  void SetString(int n, std::string_view text) {
    auto& slot = strings[n];
    const std::size_t length =
        text.size() < kStringVariableSize ? text.size() : kStringVariableSize - 1;
    std::memcpy(slot.data(), text.data(), length);
    slot[length] = '\0';
  }

  bool operator==(const Variables&) const = default;
};

}  // namespace tsumugi
