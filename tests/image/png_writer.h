/*
 * Encodes raw pixels into PNG bytes in memory, so tests can feed the reader formats of their
 * choice.
 */
#pragma once
// PNG files written with libpng itself in any of its simple formats, as image editors do.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace tsumugi::testing {

inline std::vector<std::uint8_t> WritePngAs(int width, int height, png_uint_32 format,
                                            const std::vector<std::uint8_t>& pixels,
                                            const std::vector<std::uint8_t>& colormap = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // Four bytes per entry, so the palette has to be RGBA: 8 bytes make 2 entries.
  image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 4);
  // An upper bound for the buffer; the write call replaces it with the real length, to which the
  // buffer is then cut.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<std::uint8_t> out(size);
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0,
                                      colormap.empty() ? nullptr : colormap.data()),
            0)
      << image.message;
  out.resize(size);
  return out;
}

}  // namespace tsumugi::testing
