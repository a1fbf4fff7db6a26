#include "image/pixel_allocator.h"

#include <atomic>
#include <cstring>
#include <new>

namespace tsumugi {
namespace {

constexpr std::size_t kStaggeredFrom = 64 * 1024;
constexpr std::size_t kLine = 64;
// An odd number of lines, so that eight buffers in a row all start in different sets of both
// the first- and the second-level cache.
constexpr std::size_t kStep = 17 * kLine;
constexpr std::size_t kPlaces = 8;
// The first line holds the pointer to the whole allocation.
constexpr std::size_t kSlack = kLine + kStep * (kPlaces - 1);
constexpr std::align_val_t kAlignment{kLine};

}  // namespace

std::uint8_t* AllocatePixelBytes(std::size_t n) {
  if (n < kStaggeredFrom) return static_cast<std::uint8_t*>(::operator new(n));
  static std::atomic<std::size_t> next_place{0};
  auto* whole = static_cast<std::uint8_t*>(::operator new(n + kSlack, kAlignment));
  std::uint8_t* data = whole + kLine + kStep * (next_place++ % kPlaces);
  std::memcpy(data - sizeof whole, &whole, sizeof whole);
  return data;
}

void FreePixelBytes(std::uint8_t* p, std::size_t n) noexcept {
  if (n < kStaggeredFrom) {
    ::operator delete(p);
    return;
  }
  std::uint8_t* whole = nullptr;
  std::memcpy(&whole, p - sizeof whole, sizeof whole);
  ::operator delete(whole, kAlignment);
}

}  // namespace tsumugi
