#include "core/field_io.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"

namespace tsumugi {

bool FieldIo::Fits(std::size_t at, std::size_t width) {
  ok_ = ok_ && at <= in_.size() && width <= in_.size() - at;
  return ok_;
}

void FieldIo::U8(std::size_t at, std::uint8_t& value) {
  if (!Fits(at, 1)) return;
  if (reading_) {
    value = in_[at];
  } else {
    out_[at] = value;
  }
}

void FieldIo::U16(std::size_t at, std::uint16_t& value) {
  if (!Fits(at, 2)) return;
  if (reading_) {
    value = le::ReadU16(in_, at);
  } else {
    le::WriteU16(out_, at, value);
  }
}

void FieldIo::I16(std::size_t at, std::int16_t& value) {
  auto bits = static_cast<std::uint16_t>(value);
  U16(at, bits);
  value = static_cast<std::int16_t>(bits);
}

void FieldIo::U32(std::size_t at, std::uint32_t& value) {
  if (!Fits(at, 4)) return;
  if (reading_) {
    value = le::ReadU32(in_, at);
  } else {
    le::WriteU32(out_, at, value);
  }
}

void FieldIo::I32(std::size_t at, std::int32_t& value) {
  auto bits = static_cast<std::uint32_t>(value);
  U32(at, bits);
  value = static_cast<std::int32_t>(bits);
}

void FieldIo::Bytes(std::size_t at, std::span<std::uint8_t> value) {
  if (!Fits(at, value.size()) || value.empty()) return;
  if (reading_) {
    std::memcpy(value.data(), in_.data() + at, value.size());
  } else {
    std::memcpy(out_.data() + at, value.data(), value.size());
  }
}

void FieldIo::Text(std::size_t at, std::string& value, std::size_t width) {
  if (!Fits(at, width)) return;
  if (reading_) {
    const auto* field = reinterpret_cast<const char*>(in_.data() + at);
    value.assign(field, std::find(field, field + width, '\0'));
  } else if (width > 0) {
    std::uint8_t* field = out_.data() + at;
    const std::size_t length = std::min(value.size(), width - 1);
    std::memcpy(field, value.data(), length);
    std::memset(field + length, 0, width - length);
  }
}

}  // namespace tsumugi
