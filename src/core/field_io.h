#pragma once
// Fields of a fixed-layout record (little-endian integers and fixed-width texts at fixed
// offsets), described once for both directions: made as a reader, each call reads the field
// into the variable; made as a writer, it writes the variable into the field.
//
//   void SyncHeader(FieldIo& io, Header& h) { io.U32(0, h.count); io.Text(4, h.name, 56); }

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tsumugi {

class FieldIo {
 public:
  static FieldIo Reader(std::span<const std::uint8_t> bytes) { return FieldIo(bytes, {}, true); }
  static FieldIo Writer(std::span<std::uint8_t> bytes) { return FieldIo(bytes, bytes, false); }

  bool reading() const { return reading_; }
  // False once a field did not fit in the bytes. From then on nothing is read or written, and
  // the record as a whole is to be dropped: a damaged file is never applied in part.
  bool ok() const { return ok_; }

  void U8(std::size_t at, std::uint8_t& value);
  void U16(std::size_t at, std::uint16_t& value);
  void I16(std::size_t at, std::int16_t& value);
  void U32(std::size_t at, std::uint32_t& value);
  void I32(std::size_t at, std::int32_t& value);
  // value.size() bytes as they are.
  void Bytes(std::size_t at, std::span<std::uint8_t> value);
  void Bytes(std::size_t at, std::span<char> value);
  // A flag as the 32-bit integer 1 or 0; any value but 0 reads as set.
  void Flag(std::size_t at, bool& value);
  // Shift-JIS bytes in a field of `width`, at most width - 1 of them: read up to the first NUL
  // (a field without one is cut before its last byte); written cut to width - 1 bytes and
  // padded with NULs, so a NUL always ends the text.
  void Text(std::size_t at, std::string& value, std::size_t width);

 private:
  FieldIo(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool reading)
      : in_(in), out_(out), reading_(reading) {}
  // Whether `width` bytes at `at` are inside the bytes; a field that is not fails the record.
  bool Fits(std::size_t at, std::size_t width);
  template <typename T>
  void Integer(std::size_t at, T& value);

  std::span<const std::uint8_t> in_;
  std::span<std::uint8_t> out_;
  bool reading_;
  bool ok_ = true;
};

}  // namespace tsumugi
