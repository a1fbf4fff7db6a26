#pragma once
// The one way both font users ask fontconfig for a font file that can show Japanese.

#include <fontconfig/fontconfig.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_font.h"

namespace tsumugi {

// Fontconfig's configuration, read once for the whole program: reading it costs far more than
// any lookup. Null when fontconfig cannot start.
FcConfig* SharedFontConfig();

// Fontconfig's best font for `pattern` after the usual substitutions, when it covers kana and
// kanji and `accept` (if given) agrees. Takes `pattern` and destroys it; null gives nothing.
std::optional<FontFile> MatchJapaneseFont(FcConfig* config, FcPattern* pattern,
                                          const std::function<bool(FcPattern*)>& accept = {});

// The families of the installed fonts that cover kana and kanji, by their Japanese names where
// they have one, sorted, each once.
std::vector<std::string> JapaneseFontFamilies();

}  // namespace tsumugi
