#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tsumugi {
namespace {

std::filesystem::path LockDir(const char* name) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / name;
  std::filesystem::remove_all(dir);
  return dir;
}

// Whether a separate process could take the lock now (flock is per open file, so the same
// answer as another copy of the engine would get).
bool OtherProcessCanAcquire(const std::filesystem::path& dir, const std::string& name) {
  const pid_t child = fork();
  if (child == 0) _exit(InstanceLock::Acquire(dir, name) ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLockTest, SecondAcquireFailsUntilTheFirstIsReleased) {
  const std::filesystem::path dir = LockDir("instance_lock_a/nested");  // made when missing
  std::string error = "stale";
  std::optional<InstanceLock> first = InstanceLock::Acquire(dir, "RPPUTEPAIKQJ", &error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(error.empty());

  EXPECT_FALSE(InstanceLock::Acquire(dir, "RPPUTEPAIKQJ", &error));
  EXPECT_TRUE(error.empty()) << "a held lock is no failure to report: " << error;
  EXPECT_FALSE(OtherProcessCanAcquire(dir, "RPPUTEPAIKQJ"));
  EXPECT_TRUE(InstanceLock::Acquire(dir, "another-game"));

  // Moving keeps the lock held; only the destruction of the last owner releases it.
  std::optional<InstanceLock> moved = std::move(first);
  first.reset();
  EXPECT_FALSE(OtherProcessCanAcquire(dir, "RPPUTEPAIKQJ"));
  moved.reset();
  EXPECT_TRUE(OtherProcessCanAcquire(dir, "RPPUTEPAIKQJ"));
  EXPECT_TRUE(InstanceLock::Acquire(dir, "RPPUTEPAIKQJ"));
}

TEST(InstanceLockTest, UnusableFolderIsReportedAsAnError) {
  const std::filesystem::path dir = LockDir("instance_lock_b");
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "plain-file";
  { std::ofstream(file) << "x"; }
  std::string error;
  EXPECT_FALSE(InstanceLock::Acquire(file, "lock", &error));  // a file where a folder should be
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace tsumugi
