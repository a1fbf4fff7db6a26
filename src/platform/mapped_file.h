#pragma once
// A file's bytes mapped read-only: only the pages that are read get loaded, and nothing is
// copied, which suits a large font file of which a few glyphs are used.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace tsumugi {

class MappedFile {
 public:
  // Null when the file cannot be opened or mapped, or is empty.
  static std::unique_ptr<MappedFile> Open(const std::filesystem::path& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

 private:
  MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace tsumugi
