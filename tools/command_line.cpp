/*
 * Sorts a command's arguments into options and operands by its table of option specs, and prints
 * the messages that commands share to stderr. ParseArgs prints nothing itself: it returns false
 * with `error` set, and the caller passes that text to UsageError. UsageError and Failure return
 * the exit status, so a command can report and leave in one return statement.
 */
#include "command_line.h"

#include <cstdio>

namespace tsumugi::tool {
namespace {

const OptionSpec* FindSpec(std::span<const OptionSpec> specs, const std::string& name) {
  for (const OptionSpec& spec : specs) {
    if (name == spec.name || (spec.short_name != nullptr && name == spec.short_name)) {
      return &spec;
    }
  }
  return nullptr;
}

}  // namespace

// Gives "" for an absent option, a flag and an empty value alike; Has tells an absent one from the
// others.
std::string ParsedArgs::Value(const std::string& name) const {
  auto it = options.find(name);
  return it == options.end() ? std::string() : it->second;
}

bool ParseArgs(const CommandArgs& args, std::span<const OptionSpec> specs, ParsedArgs& parsed,
               std::string& error) {
  parsed = ParsedArgs{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      parsed.operands.insert(parsed.operands.end(), args.begin() + i + 1, args.end());
      return true;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    // Only long options are split at "=": "--fps=30" gives the name "--fps" and the value "30",
    // while "-o=x" is looked up whole.
    const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const OptionSpec* spec = FindSpec(specs, name);
    if (spec == nullptr) {
      error = "unknown option '" + name + "'";
      return false;
    }
    if (!spec->takes_value) {
      if (equals != std::string::npos) {
        error = "option '" + name + "' takes no value";
        return false;
      }
      parsed.options[spec->name] = "";
    } else if (equals != std::string::npos) {
      parsed.options[spec->name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even when it begins with a dash.
      parsed.options[spec->name] = args[++i];
    } else {
      error = "option '" + name + "' needs a value";
      return false;
    }
  }
  return true;
}

int UsageError(const char* command, const std::string& message) {
  std::fprintf(stderr, "tsumugi-tool %s: %s\nrun 'tsumugi-tool %s --help' for its usage\n", command,
               message.c_str(), command);
  return kExitUsage;
}

int Failure(const char* command, const std::string& message) {
  std::fprintf(stderr, "tsumugi-tool %s: %s\n", command, message.c_str());
  return kExitFailed;
}

void Warn(const char* command, const std::string& message) {
  std::fprintf(stderr, "tsumugi-tool %s: warning: %s\n", command, message.c_str());
}

}  // namespace tsumugi::tool
