#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"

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

// The lock lives in a folder of the user's own, never in the shared temporary folder.
TEST(InstanceLockTest, LockFolderBelongsToTheUser) {
  struct Case {
    const char* label;
    const char* runtime;  // XDG_RUNTIME_DIR as given, or nullptr for unset
    const char* cache;    // XDG_CACHE_HOME inside the test's folder, or nullptr for unset
    const char* expected;
  };
  const std::filesystem::path base = LockDir("instance_lock_c");
  const Case cases[] = {
      {"runtime folder", "/run/user/1000", "/unused", "/run/user/1000"},
      {"cache folder", nullptr, "cache", "cache/tsumugi"},
      {"relative runtime folder is ignored", "rel", "cache", "cache/tsumugi"},
      {"home's cache", nullptr, nullptr, "home/.cache/tsumugi"},
  };
  for (const Case& c : cases) {
    const auto in_base = [&](const char* value) {
      return value[0] == '/' ? std::string(value) : (base / value).string();
    };
    const auto set = [](const char* name, const char* value) {
      if (value == nullptr) {
        unsetenv(name);
      } else {
        setenv(name, value, 1);
      }
    };
    set("XDG_RUNTIME_DIR", c.runtime);
    set("XDG_CACHE_HOME", c.cache == nullptr ? nullptr : in_base(c.cache).c_str());
    setenv("HOME", (base / "home").c_str(), 1);
    setenv("TMPDIR", (base / "shared").c_str(), 1);
    const std::filesystem::path dir = UserRuntimeDir();
    EXPECT_EQ(dir, in_base(c.expected)) << c.label;
    if (c.expected[0] != '/') {
      struct stat info {};
      ASSERT_EQ(stat(dir.c_str(), &info), 0) << c.label;
      EXPECT_EQ(info.st_mode & 0777, 0700u) << c.label;
    }
  }
}

}  // namespace
}  // namespace tsumugi
