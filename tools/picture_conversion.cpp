/*
 * Builds the colour and mask pictures that a PNG turns into and packs them. LayOutPicture places
 * colour and mask as the layout asks, and PackPicture encodes the result; for the separate layout
 * the caller also packs the picture from MaskPictureOf under the name from MaskNameOf. Both steps
 * return false with a message in error when a picture is over the size limits.
 */
#include "picture_conversion.h"

#include <cstring>

#include "core/shift_jis.h"
#include "image/packed_picture.h"

namespace tsumugi::tool {
namespace {

constexpr std::int64_t kMaxSide = 65535;

// Works in 64 bits so that a doubled side cannot overflow; the sides are tested first, which
// bounds the product to 65535 * 65535.
bool Fits(std::int64_t width, std::int64_t height, std::string& error) {
  if (width <= kMaxSide && height <= kMaxSide &&
      static_cast<std::uint64_t>(width * height) <= kMaxPicturePixels) {
    return true;
  }
  error = "the packed picture would be " + std::to_string(width) + "x" + std::to_string(height) +
          ", more than the format holds (65535 per side, " + std::to_string(kMaxPicturePixels) +
          " pixels)";
  return false;
}

}  // namespace

std::optional<MaskLayout> ParseMaskLayout(std::string_view text) {
  if (text == "side") return MaskLayout::kSideBySide;
  if (text == "stacked") return MaskLayout::kStacked;
  if (text == "separate") return MaskLayout::kSeparate;
  return std::nullopt;
}

Picture MaskPictureOf(const PngPicture& png) {
  Picture mask(png.picture.width, png.picture.height);
  for (std::size_t i = 0; i < std::size_t(mask.width) * mask.height; ++i) {
    std::memset(&mask.pixels[i * 3], png.HasAlpha() ? png.alpha[i] : 255, 3);
  }
  return mask;
}

bool LayOutPicture(const PngPicture& png, MaskLayout layout, Picture& out, std::string& error) {
  const Picture& colour = png.picture;
  const std::size_t row = std::size_t(colour.width) * 3;
  switch (layout) {
    case MaskLayout::kNone:
    case MaskLayout::kSeparate:
      out = colour;
      return true;
    case MaskLayout::kSideBySide: {
      if (!Fits(std::int64_t{colour.width} * 2, colour.height, error)) return false;
      const Picture mask = MaskPictureOf(png);
      out = Picture(colour.width * 2, colour.height);
      for (int y = 0; y < colour.height; ++y) {
        // The two halves alternate row by row: a picture 100 wide has 300-byte rows, so the mask
        // starts 300 bytes into each 600-byte output row.
        std::memcpy(out.Row(y), colour.Row(y), row);
        std::memcpy(out.Row(y) + row, mask.Row(y), row);
      }
      return true;
    }
    case MaskLayout::kStacked: {
      if (!Fits(colour.width, std::int64_t{colour.height} * 2, error)) return false;
      const Picture mask = MaskPictureOf(png);
      out = Picture(colour.width, colour.height * 2);
      // Rows are stored top to bottom without gaps, so stacking is two plain copies.
      std::memcpy(out.pixels.data(), colour.pixels.data(), colour.pixels.size());
      std::memcpy(out.pixels.data() + colour.pixels.size(), mask.pixels.data(), mask.pixels.size());
      return true;
    }
  }
  return false;
}

bool PackPicture(const Picture& picture, std::vector<std::uint8_t>& out, std::string& error) {
  // Needed here too, since LayOutPicture copies the colour unchecked for kNone and kSeparate, and
  // a separate mask never passes through it.
  if (!Fits(picture.width, picture.height, error)) return false;
  out = EncodePackedPicture(picture);
  if (out.empty()) {
    error = "the picture cannot be packed";
    return false;
  }
  return true;
}

std::string AlphaWarning(const PngPicture& png, MaskLayout layout) {
  if (layout == MaskLayout::kNone && !png.FullyOpaque()) {
    return "the PNG has transparent pixels but no --mask layout was asked for; the alpha is "
           "dropped";
  }
  if (layout != MaskLayout::kNone && !png.HasAlpha()) {
    return "the PNG has no alpha channel; the mask is fully opaque";
  }
  return {};
}

std::string MaskNameOf(std::string_view name, bool sjis) {
  std::size_t first = 1;
  const auto lead = name.empty() ? 0u : static_cast<unsigned char>(name[0]);
  if (sjis) {
    if (IsSjisLead(lead)) first = 2;
  } else {
    // The first byte tells how many bytes the character takes: 0xE3 starts a three-byte UTF-8
    // character, so three bytes give way to one M.
    first = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  }
  std::string mask_name = "M";
  // The clamp keeps substr in range for an empty or cut-off name; an empty name becomes M.
  mask_name.append(name.substr(std::min(first, name.size())));
  return mask_name;
}

}  // namespace tsumugi::tool
