// tsumugi-tool unpack (being written; reports failure until then).

#include <cstdio>

#include "commands.h"

namespace tsumugi::tool {

const char kUnpackHelp[] = "usage: tsumugi-tool unpack\n";

int RunUnpack(const CommandArgs&) {
  std::fputs("tsumugi-tool unpack: not available in this build yet\n", stderr);
  return kExitFailed;
}

}  // namespace tsumugi::tool
