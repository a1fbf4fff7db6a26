/*
 * Spawns programs and keeps their process ids until Reap sees that they have ended.
 */
#include "platform/detached_processes.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace tsumugi {

static_assert(sizeof(pid_t) == sizeof(int), "process ids are kept as int");

bool DetachedProcesses::Spawn(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  // Collecting here keeps the list from growing even if nobody else calls Reap.
  Reap();
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow the caller's strings, which outlive the spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  children_.push_back(pid);
  return true;
}

void DetachedProcesses::Reap() {
  std::erase_if(children_, [](int pid) {
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    // A result of 0 means still running, so the id stays. ECHILD means there is no such child left
    // to wait for.
    return result == pid || (result < 0 && errno == ECHILD);
  });
}

std::vector<std::string> OpenDocumentCommand(const std::string& target_utf8) {
  if (!target_utf8.empty() && target_utf8[0] == '-') return {"xdg-open", "./" + target_utf8};
  return {"xdg-open", target_utf8};
}

}  // namespace tsumugi
