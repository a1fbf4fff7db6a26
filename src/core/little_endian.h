#pragma once
// Little-endian integers in byte buffers, the byte order of every file the engine reads and
// writes. Reads and writes at an offset trust it: the caller has checked that the field lies
// inside the buffer (FieldIo does that for the fields it describes).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tsumugi::le {

inline std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline std::int16_t ReadI16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int16_t>(ReadU16(bytes, at));
}
inline std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(ReadU16(bytes, at)) |
         static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}
inline std::int32_t ReadI32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int32_t>(ReadU32(bytes, at));
}

inline void WriteU16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void WriteU32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  WriteU16(bytes, at, static_cast<std::uint16_t>(value));
  WriteU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.resize(out.size() + 2);
  WriteU16(out, out.size() - 2, value);
}
inline void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.resize(out.size() + 4);
  WriteU32(out, out.size() - 4, value);
}

// The bytes of text read from a file, for the readers above.
inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tsumugi::le
