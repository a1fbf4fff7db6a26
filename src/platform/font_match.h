#pragma once
// The one way both font users ask fontconfig for a font file that can show Japanese.

#include <fontconfig/fontconfig.h>

#include <functional>
#include <optional>

#include "platform/ui_font.h"

namespace tsumugi {

// Fontconfig's configuration, read once for the whole program: reading it costs far more than
// any lookup. Null when fontconfig cannot start.
FcConfig* SharedFontConfig();

// Fontconfig's best font for `pattern` after the usual substitutions, when it covers kana and
// kanji and `accept` (if given) agrees. Takes `pattern` and destroys it; null gives nothing.
std::optional<FontFile> MatchJapaneseFont(FcConfig* config, FcPattern* pattern,
                                          const std::function<bool(FcPattern*)>& accept = {});

}  // namespace tsumugi
