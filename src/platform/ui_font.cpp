#include "platform/ui_font.h"

#include <fontconfig/fontconfig.h>
#include <imgui_internal.h>

#include <filesystem>
#include <limits>

#include "platform/files.h"

namespace tsumugi {
namespace {

constexpr const char* kIpaGothicPath = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Kana and a kanji: a font that has both is taken to be a Japanese one.
bool CoversJapanese(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  return FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x6F22);
}

std::optional<FontFile> Match(FcConfig* config, const char* query) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
  if (pattern == nullptr) return std::nullopt;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (font == nullptr) return std::nullopt;
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  int index = 0;
  if (CoversJapanese(font) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(font);
  return found;
}

}  // namespace

std::optional<FontFile> FindJapaneseFont() {
  std::optional<FontFile> found;
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    found = Match(config, "IPAGothic:lang=ja");
    if (!found) found = Match(config, ":lang=ja");
    FcConfigDestroy(config);
  }
  std::error_code ec;
  if (!found && std::filesystem::exists(kIpaGothicPath, ec)) found = FontFile{kIpaGothicPath, 0};
  return found;
}

UiFont::UiFont(std::optional<FontFile> file, float pixel_size)
    : file_(std::move(file)), pixel_size_(pixel_size) {
  if (!file_) return;
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file_->path);
  if (bytes && bytes->size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    data_ = std::move(*bytes);
  }
}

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
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(atlas.GetGlyphRangesJapanese());
  for (ImWchar c : extra_) builder.AddChar(c);
  ranges_.clear();
  builder.BuildRanges(&ranges_);
  if (!data_.empty()) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.FontNo = file_->index;
    // Crisp at its one size, and a far smaller atlas than with oversampling.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    font_ = atlas.AddFontFromMemoryTTF(data_.data(), static_cast<int>(data_.size()), pixel_size_,
                                       &config, ranges_.Data);
  }
  if (font_ == nullptr) {
    ImFontConfig config;
    config.SizePixels = pixel_size_;
    font_ = atlas.AddFontDefault(&config);
  }
  atlas.Build();
  needs_build_ = false;
}

}  // namespace tsumugi
