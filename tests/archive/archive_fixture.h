#pragma once
// A temporary game folder and byte helpers for archive tests.

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "../support/temp_dir.h"
#include "archive/archive_writer.h"

namespace tsumugi::testing {

// The archive tests call their game folder a folder.
using TempFolder = TempDir;

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline ArchiveMember Member(std::string name, std::string_view bytes) {
  return ArchiveMember{std::move(name), Bytes(bytes)};
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view View(const std::vector<std::uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A parameterised case's test name: the letters and digits of its label.
inline std::string CaseName(const char* label) {
  std::string name;
  for (const char* p = label; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
}

}  // namespace tsumugi::testing
