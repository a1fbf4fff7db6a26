#pragma once
// Storage for picture pixels. Screen-size pictures are worked on several at a time; allocated
// the usual way each one starts at the same place within a page and a multiple of 64 KiB after
// the last, so the same bytes of every picture fall into the same cache sets and a blend over
// three of them loses a quarter of its speed to evictions. Large buffers therefore start on a
// cache line a different number of lines into their allocation each time.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace tsumugi {

std::uint8_t* AllocatePixelBytes(std::size_t n);
void FreePixelBytes(std::uint8_t* p, std::size_t n) noexcept;

template <typename T>
struct PixelAllocator {
  static_assert(sizeof(T) == 1, "pixel storage holds bytes");
  using value_type = T;

  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return reinterpret_cast<T*>(AllocatePixelBytes(n)); }
  void deallocate(T* p, std::size_t n) noexcept {
    FreePixelBytes(reinterpret_cast<std::uint8_t*>(p), n);
  }

  // Growing storage leaves the new bytes as they are: decoders write every byte they keep, and
  // zeroing a picture first would cost them a pass over it. Pictures made with a size are
  // filled explicitly.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

}  // namespace tsumugi
