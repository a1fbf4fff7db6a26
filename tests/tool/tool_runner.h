#pragma once
// Runs tsumugi-tool as a separate process, as authors and scripts do.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tsumugi::testing {

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the tool in `work_dir` with no standard input.
inline ToolRun RunTool(const std::vector<std::string>& args,
                       const std::filesystem::path& work_dir) {
  const std::filesystem::path out = work_dir / ".tool-stdout";
  const std::filesystem::path err = work_dir / ".tool-stderr";
  std::string command =
      "cd " + ShellQuoted(work_dir.string()) + " && " + ShellQuoted(TSUMUGI_TOOL_PATH);
  for (const std::string& arg : args) command.append(" ").append(ShellQuoted(arg));
  command.append(" >").append(ShellQuoted(out.string()));
  command.append(" 2>").append(ShellQuoted(err.string())).append(" </dev/null");
  const int status = std::system(command.c_str());
  ToolRun run;
  // std::system gives a wait status: the exit code sits in the second byte of a normal exit.
  if (status != -1 && (status & 0x7F) == 0) run.exit_code = (status >> 8) & 0xFF;
  run.out = Slurp(out);
  run.err = Slurp(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace tsumugi::testing
