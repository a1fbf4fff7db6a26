#include "platform/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace tsumugi {
namespace {

// CP932 rather than SHIFT_JIS: the latter maps 0x5C to a yen sign and breaks `\` lines.
constexpr const char* kSjis = "CP932";

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as possible; returns false with `*stop` at the offending input byte.
  bool Convert(std::string_view in, std::string& out, std::size_t* stop) {
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buffer[1024];
    while (left > 0) {
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        *stop = static_cast<std::size_t>(src - in.data());
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  Converter conv("UTF-8", kSjis);
  std::string out;
  if (!conv.ok()) return out;
  while (!sjis.empty()) {
    std::size_t stop = 0;
    if (conv.Convert(sjis, out, &stop)) break;
    out += "\xEF\xBF\xBD";
    // Skip one character: a lead byte takes its trail byte with it when there is one.
    unsigned char lead = static_cast<unsigned char>(sjis[stop]);
    std::size_t width = (lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0 ? 2 : 1;
    sjis.remove_prefix(std::min(sjis.size(), stop + width));
  }
  return out;
}

std::optional<std::string> Utf8ToSjis(std::string_view utf8, EncodingError* error) {
  Converter conv(kSjis, "UTF-8");
  std::string out;
  std::size_t stop = 0;
  if (!conv.ok() || !conv.Convert(utf8, out, &stop)) {
    if (error != nullptr) error->offset = stop;
    return std::nullopt;
  }
  return out;
}

}  // namespace tsumugi
