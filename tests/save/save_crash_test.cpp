// A real engine killed with SIGKILL during a stream of quick saves: the slot is always a whole
// old or new file, and the next start leaves no temporary file behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "core/save_layout.h"
#include "platform/files.h"
#include "save/persistent_data.h"
#include "save/slot_image.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

constexpr int kKills = 200;

pid_t StartEngine(const testing::TempDir& game, const std::filesystem::path& input,
                  const char* run_ms) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_CONFIG_HOME", (game / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (game / "data").c_str(), 1);
    freopen("/dev/null", "w", stderr);
    execl(TSUMUGI_ENGINE_PATH, TSUMUGI_ENGINE_PATH, "--headless", game.path().c_str(), "--input",
          input.c_str(), "--run-ms", run_ms, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Missing (no save got that far) or whole.
::testing::AssertionResult WholeOrMissing(const std::filesystem::path& path, bool persistent) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ::testing::AssertionSuccess();
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return ::testing::AssertionFailure() << path << " unreadable";
  const bool whole =
      persistent ? PersistentFileIsWhole(*bytes) : ReadSlotImage(*bytes) && (*bytes)[0] == '2';
  if (whole) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " is damaged: " << bytes->size() << " bytes";
}

bool HasTemporary(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  }
  return false;
}

TEST(SaveCrash, KillsDuringQuickSavesLeaveWholeFilesAndTheNextStartNoTemporaries) {
  testing::TempDir game;
  testing::WriteGame(game.path(), {{"main", "!S000=0\n!S028=1\n本文\\\n"}});
  const auto input = game / "quick_saves.txt";
  {
    std::ofstream out(input);
    for (int ms = 500; ms < 600000; ms += 100) out << ms << " key q\n";
  }
  // How long this build takes to its first quick save; the kills fall around and after it.
  const auto started = std::chrono::steady_clock::now();
  const pid_t first = StartEngine(game, input, "600000");
  while (!std::filesystem::exists(game / "save" / "save99.dat") &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto to_first_save = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count();
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  ASSERT_TRUE(std::filesystem::exists(game / "save" / "save99.dat")) << "no save was reached";

  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delay_us(to_first_save / 2, to_first_save + 80000);
  for (int i = 0; i < kKills; ++i) {
    SCOPED_TRACE(i);
    const pid_t pid = StartEngine(game, input, "600000");
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WholeOrMissing(game / "save" / "save99.dat", false));
    ASSERT_TRUE(WholeOrMissing(game / "save0.dat", true));
  }

  // The next start runs with no input at all: it must get as far as its start-up.
  const auto no_input = game / "no_input.txt";
  std::ofstream(no_input).close();
  const pid_t pid = StartEngine(game, no_input, "100");
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(HasTemporary(game.path()));
  EXPECT_FALSE(HasTemporary(game / "save"));
}

}  // namespace
}  // namespace tsumugi
