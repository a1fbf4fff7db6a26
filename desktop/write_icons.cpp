// tsumugi-icons OUT_DIR: writes the program's icon as OUT_DIR/SIZE.png for each size the
// desktop's icon theme installs, each pixel of the drawn icon an exact square.

#include <cstdio>
#include <filesystem>
#include <string>

#include "image/png_io.h"
#include "platform/app_icon.h"

namespace {

// Enlarges one array of packed 32-bit pixels by the whole factors below and writes each result as
// a PNG. main fetches the pixels once; for each factor Scaled splits them into a colour plane and
// an alpha plane, which are then encoded and written. The first failure ends the run with status
// 1, and files already written stay.
constexpr int kScales[] = {1, 2, 4};

tsumugi::PngPicture Scaled(const std::vector<std::uint32_t>& argb, int scale) {
  const int size = tsumugi::kAppIconSize * scale;
  tsumugi::PngPicture png;
  png.picture = tsumugi::Picture(size, size);
  png.alpha.resize(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    std::uint8_t* row = png.picture.Row(y);
    for (int x = 0; x < size; ++x) {
      // Integer division repeats each source pixel over a scale by scale block: at scale 4, x 0 to
      // 3 read column 0 and x 4 to 7 read column 1.
      const std::uint32_t p =
          argb[static_cast<std::size_t>(y / scale) * tsumugi::kAppIconSize + x / scale];
      // The lowest byte comes first and the top byte goes to the alpha plane: 0x80112233 gives 33
      // 22 11 with alpha 80.
      row[x * 3] = static_cast<std::uint8_t>(p);
      row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
      row[x * 3 + 2] = static_cast<std::uint8_t>(p >> 16);
      png.alpha[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint8_t>(p >> 24);
    }
  }
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tsumugi-icons OUT_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::vector<std::uint32_t> argb = tsumugi::AppIconPixels();
  for (const int scale : kScales) {
    const std::string name = std::to_string(tsumugi::kAppIconSize * scale) + ".png";
    const std::vector<std::uint8_t> bytes = tsumugi::EncodePng(Scaled(argb, scale));
    std::FILE* file = std::fopen((out / name).c_str(), "wb");
    const bool ok = file != nullptr && !bytes.empty() &&
                    std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a write error may show only here. It comes before the
    // test of ok so that a failed write closes its file too.
    if (file != nullptr && std::fclose(file) != 0) return 1;
    if (!ok) {
      std::fprintf(stderr, "tsumugi-icons: cannot write %s\n", (out / name).c_str());
      return 1;
    }
  }
  return 0;
}
