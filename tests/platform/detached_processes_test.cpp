/*
 * Checks that a child program starts without being waited for and leaves the count once it is
 * reaped, that a failed start is not counted, and how the command for opening a document is built.
 */
#include "platform/detached_processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tsumugi {
namespace {

TEST(DetachedProcessesTest, StartsWithoutWaitingAndReapsFinishedChildren) {
  DetachedProcesses processes;
  ASSERT_TRUE(processes.Spawn({"sh", "-c", "exit 3"}));
  EXPECT_EQ(processes.Running(), 1u);
  // The child ends at its own pace, so this polls for up to 200 times 10 ms, two seconds, before
  // the check below can fail.
  for (int i = 0; i < 200 && processes.Running() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    processes.Reap();
  }
  EXPECT_EQ(processes.Running(), 0u);
}

TEST(DetachedProcessesTest, ReportsAProgramThatCannotStart) {
  DetachedProcesses processes;
  EXPECT_FALSE(processes.Spawn({"tsumugi-no-such-program-here"}));
  EXPECT_FALSE(processes.Spawn({}));
  EXPECT_EQ(processes.Running(), 0u);
}

TEST(DetachedProcessesTest, DocumentTargetsAreNeverOptions) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(OpenDocumentCommand("https://example.org/a b"),
            (Args{"xdg-open", "https://example.org/a b"}));
  // The "./" keeps a target with a leading dash from being read as an option.
  EXPECT_EQ(OpenDocumentCommand("--help"), (Args{"xdg-open", "./--help"}));
  EXPECT_EQ(OpenDocumentCommand("manual; rm -rf ~"), (Args{"xdg-open", "manual; rm -rf ~"}));
}

}  // namespace
}  // namespace tsumugi
