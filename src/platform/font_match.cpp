/*
 * Asks fontconfig for fonts and keeps only those whose character set holds both a kana and a
 * kanji. JapaneseFontFamilies lists the families of such fonts, while MatchJapaneseFont takes the
 * single best match for a pattern and gives its file and face index. Strings read from a pattern
 * still belong to it, so they are copied before the pattern is destroyed.
 */
#include "platform/font_match.h"

#include <algorithm>
#include <string_view>

namespace tsumugi {
namespace {

// Kana and a kanji: a font that has both can show the game's text.
bool CoversJapanese(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  return FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x6F22);
}

// The family name in Japanese when the font has one, else its first.
std::string JapaneseFamilyName(FcPattern* font) {
  FcChar8* family = nullptr;
  FcChar8* language = nullptr;
  // The two properties run in parallel: entry i of FC_FAMILYLANG is the language of entry i of
  // FC_FAMILY.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (FcPatternGetString(font, FC_FAMILYLANG, i, &language) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(language)) == "ja") {
      return reinterpret_cast<const char*>(family);
    }
  }
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(family);
}

}  // namespace

FcConfig* SharedFontConfig() {
  // Runs on the first call only, so a failed start is remembered as null and not tried again.
  static FcConfig* const config = FcInit() ? FcConfigGetCurrent() : nullptr;
  return config;
}

std::vector<std::string> JapaneseFontFamilies() {
  std::vector<std::string> families;
  FcConfig* config = SharedFontConfig();
  if (config == nullptr) return families;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  // FcFontList returns only the properties named here; without FC_CHARSET, CoversJapanese would
  // reject every font.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_CHARSET, nullptr);
  if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
    for (int i = 0; i < fonts->nfont; ++i) {
      if (!CoversJapanese(fonts->fonts[i])) continue;
      std::string name = JapaneseFamilyName(fonts->fonts[i]);
      if (!name.empty()) families.push_back(std::move(name));
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::sort(families.begin(), families.end());
  // unique drops only neighbouring duplicates, hence the sort before it.
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

std::optional<FontFile> MatchJapaneseFont(FcConfig* config, FcPattern* pattern,
                                          const std::function<bool(FcPattern*)>& accept) {
  if (pattern == nullptr) return std::nullopt;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  // The match is a pattern of its own, so the one taken over can go now, on the failing path too.
  FcPatternDestroy(pattern);
  if (font == nullptr) return std::nullopt;
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  int index = 0;
  // FcFontMatch gives the nearest font even when it fits badly, so the result itself has to be
  // checked.
  if ((!accept || accept(font)) && CoversJapanese(font) &&
      FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(font);
  return found;
}

}  // namespace tsumugi
