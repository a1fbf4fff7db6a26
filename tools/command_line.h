#pragma once
// Option parsing shared by the commands: `--name value`, `--name=value`, `-o value`, flags, and
// `--` before operands that begin with a dash.

#include <map>
#include <span>
#include <string>
#include <vector>

#include "commands.h"

namespace tsumugi::tool {

struct OptionSpec {
  const char* name;        // "--output"
  const char* short_name;  // "-o", or nullptr
  bool takes_value;
};

struct ParsedArgs {
  std::map<std::string, std::string> options;  // by long name; a flag maps to ""
  std::vector<std::string> operands;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Value(const std::string& name) const;
};

// False with `error` set for an unknown option or a missing value. A repeated option keeps its
// last value.
bool ParseArgs(const CommandArgs& args, std::span<const OptionSpec> specs, ParsedArgs& parsed,
               std::string& error);

// Prints "tsumugi-tool <command>: <message>" and the hint to ask for help; returns kExitUsage.
int UsageError(const char* command, const std::string& message);

// Prints "tsumugi-tool <command>: <message>"; returns kExitFailed.
int Failure(const char* command, const std::string& message);

// Prints "tsumugi-tool <command>: warning: <message>".
void Warn(const char* command, const std::string& message);

}  // namespace tsumugi::tool
