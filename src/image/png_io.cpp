#include "image/png_io.h"

#include <png.h>

#include <algorithm>
#include <string_view>

#include "platform/files.h"

namespace tsumugi {
namespace {

// The packed picture format stores 16-bit sizes; a larger PNG can be no game picture.
constexpr png_uint_32 kMaxSide = 65535;

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// Keeps the simplified-API state released on every path.
struct PngImageGuard {
  png_image image{};
  PngImageGuard() { image.version = PNG_IMAGE_VERSION; }
  ~PngImageGuard() { png_image_free(&image); }
};

}  // namespace

bool PngPicture::FullyOpaque() const {
  return std::all_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a == 255; });
}

std::optional<PngPicture> ReadPng(std::span<const std::uint8_t> bytes, std::string* error) {
  PngImageGuard guard;
  png_image& image = guard.image;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    SetError(error, std::string("not a readable PNG: ") + image.message);
    return std::nullopt;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
      std::uint64_t{image.width} * image.height > kMaxPicturePixels) {
    SetError(error, "PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                        " is outside 1..65535 per side or too large");
    return std::nullopt;
  }
  const bool has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = has_alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
    SetError(error, std::string("damaged PNG: ") + image.message);
    return std::nullopt;
  }
  PngPicture result;
  if (!has_alpha) {
    result.picture.width = width;
    result.picture.height = height;
    result.picture.stride = width * 3;
    result.picture.pixels = std::move(buffer);
    return result;
  }
  result.picture = Picture(width, height);
  result.alpha.resize(static_cast<std::size_t>(width) * height);
  std::uint8_t* colour = result.picture.pixels.data();
  for (std::size_t i = 0; i < result.alpha.size(); ++i) {
    colour[i * 3 + 0] = buffer[i * 4 + 0];
    colour[i * 3 + 1] = buffer[i * 4 + 1];
    colour[i * 3 + 2] = buffer[i * 4 + 2];
    result.alpha[i] = buffer[i * 4 + 3];
  }
  return result;
}

std::optional<PngPicture> ReadPng(const std::filesystem::path& path, std::string* error) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) {
    SetError(error, path.string() + ": cannot read the file");
    return std::nullopt;
  }
  std::string reason;
  std::optional<PngPicture> result = ReadPng(std::span<const std::uint8_t>(*bytes), &reason);
  if (!result) SetError(error, path.string() + ": " + reason);
  return result;
}

std::vector<std::uint8_t> EncodePng(const Picture& picture, std::string* error) {
  if (picture.empty() || picture.pixels.size() < static_cast<std::size_t>(picture.stride) *
                                                     static_cast<std::size_t>(picture.height)) {
    SetError(error, "cannot write an empty picture as PNG");
    return {};
  }
  PngImageGuard guard;
  png_image& image = guard.image;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_BGR;
  // One pass into a buffer of the worst-case size, instead of compressing twice.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<std::uint8_t> bytes(size);
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(),
                                picture.stride, nullptr) == 0) {
    SetError(error, std::string("PNG encoding failed: ") + image.message);
    return {};
  }
  bytes.resize(size);
  return bytes;
}

bool WritePng(const std::filesystem::path& path, const Picture& picture, std::string* error) {
  std::string reason;
  std::vector<std::uint8_t> bytes = EncodePng(picture, &reason);
  if (bytes.empty()) {
    SetError(error, path.string() + ": " + reason);
    return false;
  }
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!WriteFileAtomically(path, view)) {
    SetError(error, path.string() + ": cannot write the file");
    return false;
  }
  return true;
}

}  // namespace tsumugi
