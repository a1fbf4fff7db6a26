/*
 * Reads flags and variables by name, and keeps a list of such names with their values as decimal
 * text.
 */
#include "devtools/watch_list.h"

#include "script/variables.h"

namespace tsumugi {

int WatchValue(const Variables& vars, std::string_view name) {
  if (name.size() != 4) return 0;
  int n = 0;
  for (char digit : name.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    // The length check leaves exactly three digits, so n stays within 0 to 999: "V100" builds 1,
    // 10, 100.
    n = n * 10 + (digit - '0');
  }
  switch (name[0]) {
    case 'F':
      return vars.F.Test(n) ? 1 : 0;
    case 'E':
      return vars.E.Test(n) ? 1 : 0;
    case 'S':
      return vars.S[static_cast<std::size_t>(n)];
    case 'V':
      return vars.V[static_cast<std::size_t>(n)];
    default:
      return 0;
  }
}

std::vector<std::string> WatchList::Names() const {
  std::vector<std::string> names;
  for (const WatchEntry& entry : entries) names.push_back(entry.name);
  return names;
}

void WatchList::Refresh(const Variables& vars) {
  // A name that cannot be read shows "0", just like a real zero.
  for (WatchEntry& entry : entries) entry.value = std::to_string(WatchValue(vars, entry.name));
}

}  // namespace tsumugi
