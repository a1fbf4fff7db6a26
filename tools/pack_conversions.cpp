/*
 * Chooses how a file becomes an archive member by looking up its layout and lower-cased extension
 * in one table. A PNG can also get a second converter for its separate mask, which depends on that
 * same lookup.
 */
#include "pack_conversions.h"

namespace tsumugi::tool {
namespace {

constexpr PackConversion kPackConversions[] = {
    {IndexLayout::kA, ".txt", PackScript}, {IndexLayout::kA, ".s", PackScript},
    {IndexLayout::kB, ".wav", PackWav},    {IndexLayout::kB, ".png", PackPng},
    {IndexLayout::kB, ".jpg", PackJpeg},   {IndexLayout::kB, ".jpeg", PackJpeg},
};

// Changes ASCII letters only, so the result does not depend on the locale.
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

PackConverter FindPackCompanion(const PackOptions& options, const std::filesystem::path& file) {
  // Layout kA has no PNG row, so --mask never adds a companion there.
  if (options.mask == MaskLayout::kSeparate &&
      FindPackConversion(options.layout, file) == PackPng) {
    return PackPngMask;
  }
  return nullptr;
}

}  // namespace tsumugi::tool
