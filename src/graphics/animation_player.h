#pragma once
// `@anim` and `@animq`: JPEG frame animations from the animation archives, blocking the script
// until they end.

#include <string>
#include <string_view>

#include "archive/archive_set.h"

namespace tsumugi {

class TForm1;

// The arguments of `@anim` or `@animq` from the command text after `@` (`command`) and what
// the dispatcher passed (`args`): "animq" has no blank after its word.
std::string_view AnimationArgumentsOf(std::string_view command, std::string_view args);
// The animation an `@anim` argument text names.
std::string AnimationNameOf(std::string_view text);
// Whether an animation archive holds a readable animation of that name.
bool AnimationExists(const ArchiveSet& archives, std::string_view name);

// Both commands share the word "anim"; the handler reads the line itself to tell them apart.
int CmdAnim(TForm1& f, char* args);

}  // namespace tsumugi
