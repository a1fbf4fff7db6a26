// tsumugi-tool pack (being written; reports failure until then).

#include <cstdio>

#include "commands.h"

namespace tsumugi::tool {

const char kPackHelp[] = "usage: tsumugi-tool pack\n";

int RunPack(const CommandArgs&) {
  std::fputs("tsumugi-tool pack: not available in this build yet\n", stderr);
  return kExitFailed;
}

}  // namespace tsumugi::tool
