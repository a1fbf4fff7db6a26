// PNG reading of damaged files: libpng's errors must come back as a refusal with a reason.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "image/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const std::optional<tsumugi::PngPicture> png =
      tsumugi::ReadPng(std::span<const std::uint8_t>(data, size), &error);
  if (!png && error.empty()) std::abort();
  if (png &&
      (png->picture.pixels.size() != std::size_t(png->picture.width) * png->picture.height * 3 ||
       (png->HasAlpha() &&
        png->alpha.size() != std::size_t(png->picture.width) * png->picture.height))) {
    std::abort();
  }
  return 0;
}
