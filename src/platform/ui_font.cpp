#include "platform/ui_font.h"

#include <fontconfig/fontconfig.h>
#include <imgui_internal.h>

#include <filesystem>
#include <limits>

#include "platform/font_match.h"
#include "platform/mapped_file.h"

namespace tsumugi {
namespace {

constexpr const char* kIpaGothicPath = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::optional<FontFile> Match(FcConfig* config, const char* query) {
  return MatchJapaneseFont(config, FcNameParse(reinterpret_cast<const FcChar8*>(query)));
}

}  // namespace

std::optional<FontFile> FindJapaneseFont() {
  // The installed fonts do not change while the game runs; every font user asks this.
  static const std::optional<FontFile> found = [] {
    std::optional<FontFile> font;
    if (FcConfig* config = SharedFontConfig()) {
      font = Match(config, "IPAGothic:lang=ja");
      if (!font) font = Match(config, ":lang=ja");
    }
    std::error_code ec;
    if (!font && std::filesystem::exists(kIpaGothicPath, ec)) font = FontFile{kIpaGothicPath, 0};
    return font;
  }();
  return found;
}

UiFont::UiFont(std::optional<FontFile> file, float pixel_size)
    : file_(std::move(file)), pixel_size_(pixel_size) {
  if (!file_) return;
  data_ = MappedFile::Open(file_->path);
  if (data_ && data_->Bytes().size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    data_.reset();
  }
}

UiFont::~UiFont() = default;

void UiFont::NoteText(std::string_view utf8) {
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    unsigned int c = 0;
    const int length = ImTextCharFromUtf8(&c, p, end);
    if (length <= 0) break;
    p += length;
    // Plain ASCII is always in the atlas; the atlas holds 16-bit characters only.
    if (c < 0x80 || c > 0xFFFF || !seen_.insert(c).second) continue;
    if (font_ != nullptr && font_->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr) {
      continue;
    }
    extra_.push_back(static_cast<ImWchar>(c));
    needs_build_ = true;
  }
}

void UiFont::Build(ImFontAtlas& atlas) {
  atlas.Clear();
  font_ = nullptr;
  // Only the characters the menus and dialogs have shown: rasterising the common Japanese set
  // up front would cost start-up tens of milliseconds for glyphs mostly never drawn.
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(atlas.GetGlyphRangesDefault());
  for (ImWchar c : extra_) builder.AddChar(c);
  ranges_.clear();
  builder.BuildRanges(&ranges_);
  if (data_) {
    ImFontConfig config;
    // The atlas copies every font it does not own, megabytes for a Japanese one, though it reads
    // only the few pages the glyphs need. So it is handed the mapping as its own while it adds and
    // builds the font, and gives up the claim below: it never copies nor frees the mapping.
    config.FontDataOwnedByAtlas = true;
    config.FontNo = file_->index;
    // Crisp at its one size, and a far smaller atlas than with oversampling.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    // The atlas only reads the bytes, though its interface takes them writable.
    const std::span<const std::uint8_t> bytes = data_->Bytes();
    font_ = atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(bytes.data()),
                                       static_cast<int>(bytes.size()), pixel_size_, &config,
                                       ranges_.Data);
  }
  if (font_ == nullptr) {
    ImFontConfig config;
    config.SizePixels = pixel_size_;
    font_ = atlas.AddFontDefault(&config);
  }
  atlas.Build();
  if (data_) {
    for (ImFontConfig& added : atlas.ConfigData) {
      if (added.FontData == data_->Bytes().data()) added.FontDataOwnedByAtlas = false;
    }
  }
  needs_build_ = false;
}

}  // namespace tsumugi
