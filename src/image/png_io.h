#pragma once
// PNG files in and out: authoring input for pictures, and screenshots of the game screen.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

struct PngPicture {
  Picture picture;
  // One coverage byte per pixel, rows top-down (0 = transparent); empty when the file has no
  // alpha channel and no transparency chunk.
  std::vector<std::uint8_t> alpha;

  bool HasAlpha() const { return !alpha.empty(); }
  // True when there is no alpha or every alpha byte is 255.
  bool FullyOpaque() const;
};

// Any PNG (palette, grey, 16-bit, interlaced) is converted to 8-bit BGR plus alpha.
// On failure `error` (when given) says why.
std::optional<PngPicture> ReadPng(std::span<const std::uint8_t> bytes,
                                  std::string* error = nullptr);
std::optional<PngPicture> ReadPng(const std::filesystem::path& path, std::string* error = nullptr);

// A 24-bit RGB PNG of the picture; empty on failure.
std::vector<std::uint8_t> EncodePng(const Picture& picture, std::string* error = nullptr);

// A PNG with the picture's alpha (RGBA), or a 24-bit one when it has none; empty on failure.
std::vector<std::uint8_t> EncodePng(const PngPicture& picture, std::string* error = nullptr);

// Writes the picture as a 24-bit PNG atomically (the old file survives a failed write).
bool WritePng(const std::filesystem::path& path, const Picture& picture,
              std::string* error = nullptr);

}  // namespace tsumugi
