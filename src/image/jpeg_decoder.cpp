#include "image/jpeg_decoder.h"

// clang-format off
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace tsumugi {
namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return; we jump back to
// the adapter instead of letting it exit the process. Only the functions below, which hold no
// C++ objects with destructors, run between setjmp and a possible longjmp.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Progressive files with thousands of tiny scans are a known way to make decoding crawl.
constexpr long kMaxScans = 500;

[[noreturn]] void ExitWithJump(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are silent, except that data ending early gives a picture partly filled with grey:
// that counts as damage.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) ExitWithJump(cinfo);
}

void OnProgress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) ExitWithJump(cinfo);
}

struct Session {
  jpeg_decompress_struct cinfo;
  ErrorManager error;
  jpeg_progress_mgr progress;
};

// Adobe CMYK JPEGs store inverted values; with k inverted too this gives c*k/255 per channel.
void CmykRowToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, unsigned width) {
  for (unsigned x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const unsigned k = cmyk[3];
    bgr[0] = static_cast<std::uint8_t>((cmyk[2] * k + 127) / 255);
    bgr[1] = static_cast<std::uint8_t>((cmyk[1] * k + 127) / 255);
    bgr[2] = static_cast<std::uint8_t>((cmyk[0] * k + 127) / 255);
  }
}

// Reads the header and starts decompression; false on damage or an unsupported size.
bool Start(Session& s, const std::uint8_t* data, std::size_t size) {
  if (setjmp(s.error.jump)) return false;
  jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (std::uint64_t{s.cinfo.image_width} * s.cinfo.image_height > kMaxPicturePixels) return false;
  const J_COLOR_SPACE in = s.cinfo.jpeg_color_space;
  s.cinfo.out_color_space = (in == JCS_CMYK || in == JCS_YCCK) ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&s.cinfo);
  return s.cinfo.output_width == s.cinfo.image_width &&
         s.cinfo.output_height == s.cinfo.image_height;
}

// Decodes every row into `pixels` (output_height rows of `stride` bytes); `cmyk_row` holds one
// CMYK row when the output is CMYK.
bool ReadRows(Session& s, std::uint8_t* pixels, std::size_t stride, std::uint8_t* cmyk_row) {
  if (setjmp(s.error.jump)) return false;
  while (s.cinfo.output_scanline < s.cinfo.output_height) {
    std::uint8_t* row = pixels + stride * s.cinfo.output_scanline;
    JSAMPROW target = cmyk_row != nullptr ? cmyk_row : row;
    if (jpeg_read_scanlines(&s.cinfo, &target, 1) != 1) return false;
    if (cmyk_row != nullptr) CmykRowToBgr(cmyk_row, row, s.cinfo.output_width);
  }
  jpeg_finish_decompress(&s.cinfo);
  return true;
}

}  // namespace

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  Session s{};
  s.cinfo.err = jpeg_std_error(&s.error.base);
  s.error.base.error_exit = ExitWithJump;
  s.error.base.emit_message = OnMessage;
  s.progress.progress_monitor = OnProgress;
  jpeg_create_decompress(&s.cinfo);
  s.cinfo.progress = &s.progress;

  std::optional<Picture> result;
  if (Start(s, bytes.data(), bytes.size())) {
    Picture picture(static_cast<int>(s.cinfo.output_width),
                    static_cast<int>(s.cinfo.output_height));
    std::vector<std::uint8_t> cmyk_row;
    if (s.cinfo.out_color_space == JCS_CMYK) cmyk_row.resize(std::size_t{4} * picture.width);
    if (ReadRows(s, picture.pixels.data(), picture.stride,
                 cmyk_row.empty() ? nullptr : cmyk_row.data())) {
      result = std::move(picture);
    }
  }
  jpeg_destroy_decompress(&s.cinfo);
  return result;
}

}  // namespace tsumugi
