#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace tsumugi {

std::optional<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& dir,
                                                  const std::string& name, std::string* error) {
  if (error != nullptr) error->clear();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path path = dir / name;
  // Close-on-exec, so that a document viewer we start cannot keep the lock after we exit.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error != nullptr) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // flock belongs to the open file, so a second open in this process is refused as well.
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno != EWOULDBLOCK && error != nullptr) {
      *error = "cannot lock " + path.string() + ": " + std::strerror(errno);
    }
    close(fd);
    return std::nullopt;
  }
  return InstanceLock(fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// The file stays: removing it would let a newcomer lock a fresh file while an old holder
// still has the unlinked one.
InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace tsumugi
