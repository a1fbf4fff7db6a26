#include "pack_conversions.h"

namespace tsumugi::tool {
namespace {

constexpr PackConversion kPackConversions[] = {
    {IndexLayout::kA, ".txt", PackScript},
    {IndexLayout::kA, ".s", PackScript},
    {IndexLayout::kB, ".wav", PackWav},
};

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

PackConverter FindPackConversion(IndexLayout layout, const std::filesystem::path& file) {
  const std::string extension = LowerCase(file.extension().string());
  for (const PackConversion& row : kPackConversions) {
    if (row.layout == layout && extension == row.extension) return row.convert;
  }
  return nullptr;
}

}  // namespace tsumugi::tool
