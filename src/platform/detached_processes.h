#pragma once
// Starts helper programs (the desktop's document opener) without waiting for them, and reaps
// them once they end so that they do not linger as zombies.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tsumugi {

class DetachedProcesses {
 public:
  DetachedProcesses() = default;
  DetachedProcesses(const DetachedProcesses&) = delete;
  DetachedProcesses& operator=(const DetachedProcesses&) = delete;

  // Runs `argv[0]` found on PATH with these arguments, no shell involved. False when it could
  // not be started.
  bool Spawn(const std::vector<std::string>& argv);
  // Collects the ones that have finished; never blocks.
  void Reap();
  std::size_t Running() const { return children_.size(); }

 private:
  std::vector<int> children_;  // process ids
};

// The command line that opens `target` (a file, folder or address) with the desktop's handler.
// A target that looks like an option is passed as a path, so it cannot be taken for one.
std::vector<std::string> OpenDocumentCommand(const std::string& target_utf8);

}  // namespace tsumugi
