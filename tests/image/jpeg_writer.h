/*
 * Compresses raw pixels to a JPEG in memory and returns the bytes. The first overload takes any
 * libjpeg colour space, the second a whole Picture.
 */
#pragma once
// JPEG files made with libjpeg itself, for the decoder and loader tests.

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "image/picture.h"

namespace tsumugi::testing {

// Compresses `pixels` (rows of width * components bytes in `space`).
inline std::vector<std::uint8_t> CompressJpeg(int width, int height, int components,
                                              J_COLOR_SPACE space,
                                              std::span<const std::uint8_t> pixels,
                                              bool progressive = false, int quality = 95) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  // The error manager must be in place before the compressor is created. The standard one ends the
  // process on a fatal error, so callers get no failure result.
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // The defaults depend on the input colour space and overwrite earlier choices, so quality and
  // progression come after them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<std::uint8_t*>(pixels.data()) +
                   std::size_t(cinfo.next_scanline) * width * components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // libjpeg allocated the buffer with malloc, and it belongs to the caller: copy first, then free.
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

inline std::vector<std::uint8_t> CompressJpeg(const Picture& p, bool progressive = false) {
  // The rows must be packed without padding.
  return CompressJpeg(p.width, p.height, 3, JCS_EXT_BGR, p.pixels, progressive);
}

}  // namespace tsumugi::testing
