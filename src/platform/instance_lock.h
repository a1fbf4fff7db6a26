#pragma once
// Keeps a second copy of the engine from running: an exclusive lock on a file, held for the
// lifetime of the object and dropped by the system if the process dies.

#include <filesystem>
#include <optional>
#include <string>

namespace tsumugi {

class InstanceLock {
 public:
  // Nothing when another holder (another process, or another InstanceLock in this one) has
  // the lock on `dir/name`. When the lock file cannot be created at all, also nothing, and
  // `error` (if given) tells why; it stays empty when the lock is simply taken.
  static std::optional<InstanceLock> Acquire(const std::filesystem::path& dir,
                                             const std::string& name, std::string* error = nullptr);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace tsumugi
