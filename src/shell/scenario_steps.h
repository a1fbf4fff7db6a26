#pragma once
// The engine's answers to the scenario lines of the headless input: `wait page`,
// `wait choice`, `choose TEXT` and `expect CONDITION`.

#include "platform/platform.h"

namespace tsumugi {

class TForm1;

ScenarioVerdict CheckScenarioStep(TForm1& f, ScenarioStep& step);

}  // namespace tsumugi
