/*
 * Asks the C library whether the descriptor under a stream is a terminal.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace tsumugi {

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

}  // namespace tsumugi
