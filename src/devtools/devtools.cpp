#include "devtools/devtools.h"

#include "engine/form.h"

namespace tsumugi {

void TickDevTools(TForm1& f) { f.devtools.selector.Tick(f.platform.Milliseconds()); }

}  // namespace tsumugi
