#pragma once
// Running a shell command from a test, for tests that drive the built programs.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tsumugi::testing {

// `path` in single quotes, for a command line.
inline std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The command's exit code, or -1 when it did not exit normally.
inline int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tsumugi::testing
