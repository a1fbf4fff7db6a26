/*
 * Steps the developer tools; the selector runs on milliseconds, the variable editor on the tick
 * count.
 */
#include "devtools/devtools.h"

#include "engine/form.h"

namespace tsumugi {

void TickDevTools(TForm1& f) {
  f.devtools.selector.Tick(f.platform.Milliseconds());
  f.devtools.var_editor.Tick(f.tick_counter);
  f.devtools.editor.Tick();
  f.devtools.trace.Update(f);
}

}  // namespace tsumugi
