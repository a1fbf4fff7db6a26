/*
 * Converts picture files into member bytes for the pack table. PNG files are decoded, then packed
 * either as the picture or as its separate mask; the two converters each read the file themselves
 * and share no state. JPEG files are only test-decoded and keep their original bytes.
 */
#include "command_line.h"
#include "image/jpeg_decoder.h"
#include "pack_conversions.h"
#include "picture_conversion.h"
#include "platform/files.h"

namespace tsumugi::tool {
namespace {

std::optional<PngPicture> ReadPngFile(const std::filesystem::path& file, std::string& error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file);
  if (!bytes) {
    error = "cannot be read";
    return std::nullopt;
  }
  return ReadPng(std::span<const std::uint8_t>(*bytes), &error);
}

}  // namespace

bool PackPng(const std::filesystem::path& file, const PackOptions& options, ArchiveMember& member,
             std::string& error) {
  const std::optional<PngPicture> png = ReadPngFile(file, error);
  if (!png) return false;
  Picture laid_out;
  // The order matters: PackPicture takes the laid-out result, and a failed layout stops before
  // member.bytes is written.
  if (!LayOutPicture(*png, options.mask, laid_out, error) ||
      !PackPicture(laid_out, member.bytes, error)) {
    return false;
  }
  // Reached only after packing succeeded, so a failing file reports its error without a warning.
  if (const std::string warning = AlphaWarning(*png, options.mask); !warning.empty()) {
    Warn("pack", file.string() + ": " + warning);
  }
  return true;
}

bool PackPngMask(const std::filesystem::path& file, const PackOptions&, ArchiveMember& member,
                 std::string& error) {
  const std::optional<PngPicture> png = ReadPngFile(file, error);
  if (!png) return false;
  const std::string mask_name = MaskNameOf(member.name, true);
  // M012 would give M012 again, and since the engine finds the first member of a name, the mask
  // could never be reached.
  if (mask_name == member.name) {
    error = "the member name begins with M, so its separate mask would have the same name";
    return false;
  }
  member.name = mask_name;
  return PackPicture(MaskPictureOf(*png), member.bytes, error);
}

bool PackJpeg(const std::filesystem::path& file, const PackOptions&, ArchiveMember& member,
              std::string& error) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file);
  if (!bytes) {
    error = "cannot be read";
    return false;
  }
  // The engine would treat an undecodable JPEG as a missing picture; say so now instead.
  if (!DecodeJpeg(*bytes)) {
    error = "not a JPEG picture the engine can decode (damaged, truncated or too large)";
    return false;
  }
  member.bytes = std::move(*bytes);
  return true;
}

}  // namespace tsumugi::tool
