#pragma once
// Whether a standard stream shows on a terminal, so command-line progress can redraw one line.

#include <cstdio>

namespace tsumugi {

bool IsTerminal(std::FILE* stream);

}  // namespace tsumugi
