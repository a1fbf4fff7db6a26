/*
 * Composes each fault line with its script location and, while diagnostics are on, prints it only
 * if that exact line has not been told before.
 */
#include "core/diagnostics.h"

#include <cstdio>

#include "core/engine_core.h"
#include "platform/encoding.h"

namespace tsumugi {

void ReportFault(EngineCore& f, std::string_view message) {
  if (!f.diagnostics.enabled) return;
  std::string line = f.FaultLocation();
  line += ": ";
  line += message;
  if (!f.diagnostics.told.insert(line).second) return;
  std::fprintf(stderr, "tsumugi: %s\n", line.c_str());
}

void ReportMissing(EngineCore& f, std::string_view kind, std::string_view name_sjis) {
  // Checked here too, so a disabled run builds no text.
  if (!f.diagnostics.enabled) return;
  std::string message = "no ";
  message += kind;
  message += " '" + SjisToUtf8(name_sjis) + "'";
  ReportFault(f, message);
}

}  // namespace tsumugi
