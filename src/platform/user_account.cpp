/*
 * Looks up the effective user's name in the password database, then in the environment.
 */
#include "platform/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tsumugi {

std::string SystemUserName() {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_name != nullptr && found->pw_name[0] != '\0') {
    // pw_name points into buffer, so the returned string must copy it here.
    return found->pw_name;
  }
  const char* user = std::getenv("USER");
  return user != nullptr && user[0] != '\0' ? user : "unknown";
}

}  // namespace tsumugi
