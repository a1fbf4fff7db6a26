#pragma once
// What the developer tools do on the engine's timer.

namespace tsumugi {

class TForm1;

// Every timer tick, modal dialogs included: the selector's delayed filter, the
// watcher, the editor holding the runner and trace mode's window.
void TickDevTools(TForm1& f);

}  // namespace tsumugi
