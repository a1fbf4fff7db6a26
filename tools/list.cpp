// tsumugi-tool list (being written; reports failure until then).

#include <cstdio>

#include "commands.h"

namespace tsumugi::tool {

const char kListHelp[] = "usage: tsumugi-tool list\n";

int RunList(const CommandArgs&) {
  std::fputs("tsumugi-tool list: not available in this build yet\n", stderr);
  return kExitFailed;
}

}  // namespace tsumugi::tool
