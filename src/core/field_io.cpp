/*
 * Moves fixed-layout fields between values and a byte buffer, with `reading_` choosing the
 * direction, so one list of calls can serve both loading and saving. Each field passes Fits before
 * any byte is touched; after the first one that does not fit, all later calls leave values and
 * buffer alone.
 */
#include "core/field_io.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/little_endian.h"

namespace tsumugi {
namespace {

template <typename Bits>
Bits Load(std::span<const std::uint8_t> in, std::size_t at) {
  static_assert(sizeof(Bits) == 1 || sizeof(Bits) == 2 || sizeof(Bits) == 4);
  if constexpr (sizeof(Bits) == 1) return in[at];
  if constexpr (sizeof(Bits) == 2) return le::ReadU16(in, at);
  if constexpr (sizeof(Bits) == 4) return le::ReadU32(in, at);
}

template <typename Bits>
void Store(std::span<std::uint8_t> out, std::size_t at, Bits bits) {
  if constexpr (sizeof(Bits) == 1) out[at] = bits;
  if constexpr (sizeof(Bits) == 2) le::WriteU16(out, at, bits);
  if constexpr (sizeof(Bits) == 4) le::WriteU32(out, at, bits);
}

}  // namespace

// Subtracting from the size avoids the overflow that `at + width` could have. The limit comes from
// in_ when writing too, so its size must match what out_ can hold.
bool FieldIo::Fits(std::size_t at, std::size_t width) {
  ok_ = ok_ && at <= in_.size() && width <= in_.size() - at;
  return ok_;
}

// Every integer field takes this one path: its width is the type's, its bytes low first.
template <typename T>
void FieldIo::Integer(std::size_t at, T& value) {
  using Bits = std::make_unsigned_t<T>;
  if (!Fits(at, sizeof(Bits))) return;
  if (reading_) {
    // Going through the unsigned type restores the sign: bytes FE FF read as 0xFFFE and become -2
    // in an int16_t.
    value = static_cast<T>(Load<Bits>(in_, at));
  } else {
    Store<Bits>(out_, at, static_cast<Bits>(value));
  }
}

void FieldIo::U8(std::size_t at, std::uint8_t& value) { Integer(at, value); }
void FieldIo::U16(std::size_t at, std::uint16_t& value) { Integer(at, value); }
void FieldIo::I16(std::size_t at, std::int16_t& value) { Integer(at, value); }
void FieldIo::U32(std::size_t at, std::uint32_t& value) { Integer(at, value); }
void FieldIo::I32(std::size_t at, std::int32_t& value) { Integer(at, value); }

void FieldIo::Bytes(std::size_t at, std::span<std::uint8_t> value) {
  if (!Fits(at, value.size()) || value.empty()) return;
  if (reading_) {
    std::memcpy(value.data(), in_.data() + at, value.size());
  } else {
    std::memcpy(out_.data() + at, value.data(), value.size());
  }
}

void FieldIo::Bytes(std::size_t at, std::span<char> value) {
  Bytes(at, std::span(reinterpret_cast<std::uint8_t*>(value.data()), value.size()));
}

// Takes four bytes. Any nonzero word reads as true, and when the field does not fit the value
// stays as it was.
void FieldIo::Flag(std::size_t at, bool& value) {
  std::uint32_t bits = value ? 1 : 0;
  U32(at, bits);
  value = bits != 0;
}

// A field of width 8 holds at most 7 characters; longer text is cut, and the rest of the field is
// filled with zeros.
void FieldIo::Text(std::size_t at, std::string& value, std::size_t width) {
  if (!Fits(at, width)) return;
  if (reading_) {
    // The last byte is the NUL a writer puts there; a damaged field without one is cut there.
    const auto* field = reinterpret_cast<const char*>(in_.data() + at);
    value.assign(field, std::find(field, field + (width > 0 ? width - 1 : 0), '\0'));
  } else if (width > 0) {
    std::uint8_t* field = out_.data() + at;
    const std::size_t length = std::min(value.size(), width - 1);
    std::memcpy(field, value.data(), length);
    std::memset(field + length, 0, width - length);
  }
}

}  // namespace tsumugi
