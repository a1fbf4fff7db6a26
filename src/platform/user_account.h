#pragma once
// Who is logged on, for logs that say who changed what.

#include <string>

namespace tsumugi {

// The login name of the account the engine runs under (UTF-8); $USER when the account has no
// entry, "unknown" when neither says.
std::string SystemUserName();

}  // namespace tsumugi
