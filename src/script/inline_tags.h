#pragma once
// The inline tags of text lines: `[col 2]`, `[wait 5]`, `[?V001]` ...

#include <string>

namespace tsumugi {

class TForm1;

// Runs the tag whose text (between `[` and `]`) is `tag`; true when the runner must yield.
bool RunInlineTag(TForm1& f, const std::string& tag);

}  // namespace tsumugi
