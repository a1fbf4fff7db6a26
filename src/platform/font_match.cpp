#include "platform/font_match.h"

namespace tsumugi {
namespace {

// Kana and a kanji: a font that has both can show the game's text.
bool CoversJapanese(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  return FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x6F22);
}

}  // namespace

FcConfig* SharedFontConfig() {
  static FcConfig* const config = FcInit() ? FcConfigGetCurrent() : nullptr;
  return config;
}

std::optional<FontFile> MatchJapaneseFont(FcConfig* config, FcPattern* pattern,
                                          const std::function<bool(FcPattern*)>& accept) {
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
  if ((!accept || accept(font)) && CoversJapanese(font) &&
      FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(font);
  return found;
}

}  // namespace tsumugi
