#pragma once
// The guards a blocking effect loop raises: while they are up, input only leaves an abort
// request for the loop to see.

#include "core/engine_core.h"

namespace tsumugi {

inline void BeginEffectLoop(EngineCore& f) {
  f.guards.modal_lock = true;
  f.guards.effect_loop = true;
  f.guards.abort_request = kAbortNone;
}

inline void EndEffectLoop(EngineCore& f) {
  f.guards.modal_lock = false;
  f.guards.effect_loop = false;
}

}  // namespace tsumugi
