// JPEG decoding of damaged data. The first input byte chooses between decoding the rest as it
// is and patching it into a valid JPEG made at start-up, so damage deep inside real entropy-coded
// data is reached quickly.

#include <cstdint>
#include <span>
#include <vector>

#include "../tests/image/jpeg_writer.h"
#include "image/jpeg_decoder.h"

namespace {

std::vector<std::uint8_t> MakeJpeg(bool grey, bool progressive) {
  constexpr int kWidth = 24;
  constexpr int kHeight = 17;
  const int components = grey ? 1 : 3;
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int i = 0; i < kWidth * components; ++i) pixels.push_back(std::uint8_t(i * 11 + y * 7));
  }
  return tsumugi::testing::CompressJpeg(kWidth, kHeight, components, grey ? JCS_GRAYSCALE : JCS_RGB,
                                        pixels, progressive, 80);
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
