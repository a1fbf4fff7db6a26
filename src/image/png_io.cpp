/*
 * Converts between PNG bytes and pictures held as BGR rows with a separate alpha plane. Reading
 * checks the signature, lets ReadHeader settle the size and row layout, allocates the rows, fills
 * them through ReadRows and finally splits off the alpha. ReadState is shared by the libpng
 * callbacks: it holds the read position and carries an error message out past the long jump.
 * Writing goes through EncodePixels, whichever overload was called, and reports failure as an
 * empty vector.
 */
#include "image/png_io.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/files.h"

namespace tsumugi {
namespace {

// The packed picture format stores 16-bit sizes; a larger PNG can be no game picture.
constexpr png_uint_32 kMaxSide = 65535;

// Callers may pass null when they do not want the reason.
void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// Reading uses libpng's full interface so that samples come through as stored: the simplified
// one would apply gamma and treat 16-bit files as linear light, changing the painted colours.
// libpng reports errors by longjmp; only the two functions that call setjmp run libpng, and
// they hold no C++ objects with destructors.
struct ReadState {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
  // A longer message is cut to fit and still ends in a zero byte.
  char message[160];
};

// libpng requires that an error handler does not return. The jump lands in whichever of ReadHeader
// and ReadRows is running.
void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  // The text is copied before the jump because libpng may have built it in a stack frame that the
  // jump discards.
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, std::size_t count) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  // The position never passes the size, so the subtraction cannot wrap, whereas position + count
  // might. png_error does not return, so nothing is copied from a short file.
  if (state->size - state->position < count) png_error(png, "the file ends early");
  std::memcpy(out, state->data + state->position, count);
  state->position += count;
}

struct PngShape {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool has_alpha = false;
};

// Reads the header and asks for 8-bit BGR or BGRA rows whatever the file holds.
bool ReadHeader(png_structp png, png_infop info, PngShape& shape) {
  // A libpng error in the calls below comes back here as a second return from setjmp. ReadRows
  // needs its own setjmp, since jumping into a function that has already returned is undefined.
  if (setjmp(png_jmpbuf(png))) return false;
  // The limits must be set before png_read_info, which checks the header against them.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  shape.width = png_get_image_width(png, info);
  shape.height = png_get_image_height(png, info);
  // This runs before ReadPng allocates anything, so a tiny file that claims a huge size costs no
  // memory.
  if (std::uint64_t{shape.width} * shape.height > kMaxPicturePixels) {
    png_error(png, "the picture is too large");
  }
  const png_byte colour_type = png_get_color_type(png, info);
  // A transparency chunk counts as alpha because png_set_expand below turns it into a fourth
  // channel.
  shape.has_alpha =
      (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_scale_16(png);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, transparency chunk to alpha
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  // This works out the row size again from the conversions requested above, so they have to come
  // first.
  png_read_update_info(png, info);
  // libpng will write this many bytes to each row, so the figure must match what ReadPng
  // allocates: 5 pixels with alpha need 20 bytes. A mismatch fails without a libpng error and
  // leaves the message as ReadPng set it.
  return png_get_rowbytes(png, info) == std::size_t{shape.width} * (shape.has_alpha ? 4 : 3);
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // This reads the chunks after the pixels too, so an error there fails the whole picture.
  png_read_end(png, info);
  return true;
}

// Takes over the decoded buffer. Without alpha it becomes the picture's pixels as it is, with no
// copy.
PngPicture SplitAlpha(PixelBytes buffer, int width, int height, bool has_alpha) {
  PngPicture result;
  if (!has_alpha) {
    result.picture.width = width;
    result.picture.height = height;
    result.picture.stride = width * 3;
    result.picture.pixels = std::move(buffer);
    return result;
  }
  result.picture = Picture(width, height);
  result.alpha.resize(std::size_t(width) * height);
  std::uint8_t* colour = result.picture.pixels.data();
  // The index runs on across row ends, so both sides must be packed without padding. Pixel 5 takes
  // its colour from bytes 20 to 22 into 15 to 17, and its alpha from byte 23.
  for (std::size_t i = 0; i < result.alpha.size(); ++i) {
    std::memcpy(colour + i * 3, &buffer[i * 4], 3);
    result.alpha[i] = buffer[i * 4 + 3];
  }
  return result;
}

// Keeps the simplified writer's state released on every path.
struct PngImageGuard {
  png_image image{};
  // libpng rejects a png_image whose version field is not set.
  PngImageGuard() { image.version = PNG_IMAGE_VERSION; }
  ~PngImageGuard() { png_image_free(&image); }
};

// Encodes rows of `format` pixels, `stride` bytes apart (0: packed), as PNG bytes.
std::vector<std::uint8_t> EncodePixels(int width, int height, png_uint_32 format,
                                       const std::uint8_t* pixels, png_int_32 stride,
                                       std::string* error) {
  PngImageGuard guard;
  png_image& image = guard.image;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // One pass into a buffer of the worst-case size, instead of compressing twice.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<std::uint8_t> bytes(size);
  // The size goes in as the buffer's capacity and comes back as the number of bytes written, which
  // the resize below trims to.
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, stride, nullptr) == 0) {
    SetError(error, std::string("PNG encoding failed: ") + image.message);
    return {};
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace

bool PngPicture::FullyOpaque() const {
  return std::all_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a == 255; });
}

std::optional<PngPicture> ReadPng(std::span<const std::uint8_t> bytes, std::string* error) {
  // The length is tested first so that the signature check never reads past the end.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    SetError(error, "not a PNG file (no PNG signature)");
    return std::nullopt;
  }
  // The initial text is what gets reported when reading fails without a libpng error.
  ReadState state{bytes.data(), bytes.size(), 0, "damaged PNG"};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    // This also frees the read structure when only the info structure could not be made, and does
    // nothing if both are null.
    png_destroy_read_struct(&png, nullptr, nullptr);
    SetError(error, "out of memory reading a PNG");
    return std::nullopt;
  }
  png_set_read_fn(png, &state, ReadBytes);

  std::optional<PngPicture> result;
  PngShape shape;
  if (ReadHeader(png, info, shape)) {
    const int width = static_cast<int>(shape.width);
    const int height = static_cast<int>(shape.height);
    const std::size_t channels = shape.has_alpha ? 4 : 3;
    // The buffer and row pointers live here rather than in ReadRows because a long jump would skip
    // their destructors.
    PixelBytes buffer(std::size_t(width) * height * channels);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = buffer.data() + std::size_t(y) * width * channels;
    if (ReadRows(png, info, rows.data())) {
      result = SplitAlpha(std::move(buffer), width, height, shape.has_alpha);
    }
  }
  // Errors come back from the helpers as false, so success and failure both pass through here and
  // release libpng's state.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!result) SetError(error, std::string("cannot read the PNG: ") + state.message);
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
  // The encoder trusts the stride and height it is given, so the pixels must cover them all.
  if (picture.empty() || picture.pixels.size() < static_cast<std::size_t>(picture.stride) *
                                                     static_cast<std::size_t>(picture.height)) {
    SetError(error, "cannot write an empty picture as PNG");
    return {};
  }
  return EncodePixels(picture.width, picture.height, PNG_FORMAT_BGR, picture.pixels.data(),
                      picture.stride, error);
}

std::vector<std::uint8_t> EncodePng(const PngPicture& png, std::string* error) {
  const Picture& picture = png.picture;
  if (!png.HasAlpha()) return EncodePng(picture, error);
  const auto pixels = static_cast<std::size_t>(picture.width) * picture.height;
  if (picture.empty() || png.alpha.size() != pixels) {
    SetError(error, "cannot write a picture without one alpha byte a pixel as PNG");
    return {};
  }
  std::vector<std::uint8_t> bgra(pixels * 4);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) {
      // The alpha bytes are packed while picture rows are found through Row. With a width of 10, x
      // = 3 on row 2 is pixel 23, written to bytes 92 to 95.
      const std::size_t i = static_cast<std::size_t>(y) * picture.width + x;
      std::copy_n(row + x * 3, 3, &bgra[i * 4]);
      bgra[i * 4 + 3] = png.alpha[i];
    }
  }
  return EncodePixels(picture.width, picture.height, PNG_FORMAT_BGRA, bgra.data(), 0, error);
}

bool WritePng(const std::filesystem::path& path, const Picture& picture, std::string* error) {
  std::string reason;
  std::vector<std::uint8_t> bytes = EncodePng(picture, &reason);
  // Nothing has been written yet, so a failed encoding leaves an existing file alone.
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
