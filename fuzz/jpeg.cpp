// JPEG decoding of damaged data. The first input byte chooses between decoding the rest as it
// is and patching it into a valid JPEG made at start-up, so damage deep inside real entropy-coded
// data is reached quickly.

// clang-format off
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <span>
#include <vector>

#include "image/jpeg_decoder.h"

namespace {

std::vector<std::uint8_t> MakeJpeg(bool grey, bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = 24;
  cinfo.image_height = 17;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 80, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(24 * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (std::size_t i = 0; i < row.size(); ++i)
      row[i] = std::uint8_t(i * 11 + cinfo.next_scanline * 7);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

const std::vector<std::uint8_t> kBases[] = {MakeJpeg(false, false), MakeJpeg(true, true),
                                            MakeJpeg(false, true)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0] % 4;
  if (mode == 0) {
    tsumugi::DecodeJpeg(std::span<const std::uint8_t>(data + 1, size - 1));
    return 0;
  }
  // Patches of (offset high, offset low, value) pairs, then an optional cut from the input.
  std::vector<std::uint8_t> jpeg = kBases[mode - 1];
  std::size_t i = 1;
  for (; i + 3 <= size; i += 3) {
    const std::size_t at = ((data[i] << 8) | data[i + 1]) % jpeg.size();
    jpeg[at] = data[i + 2];
  }
  if (i < size) jpeg.resize(jpeg.size() * data[i] / 256 + 1);
  tsumugi::DecodeJpeg(jpeg);
  return 0;
}
