#pragma once
// Every check of a game in one run: its `_config`, its story scripts and the engine's own
// pictures that its features need.

#include <functional>

#include "check_findings.h"
#include "check_sources.h"

namespace tsumugi::tool {

// `where` names the game in findings that belong to no script. `script_done` is called after
// each script, for progress.
void CheckGame(const GameUnderCheck& game, const std::string& where,
               const std::function<void()>& script_done, Findings& findings);

// How many scripts CheckGame reads as story scripts.
std::size_t StoryScriptCount(const GameUnderCheck& game);

}  // namespace tsumugi::tool
