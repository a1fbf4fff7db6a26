#pragma once
// The script runner: one call types or executes lines until the script has to wait.

namespace tsumugi {

class TForm1;

void RunScript(TForm1& f);
void ResetRunner(TForm1& f);

// The auto-mode countdown in timer ticks for the page typed so far.
int AutoCountdown(int characters, int spd_max, int speed);

}  // namespace tsumugi
