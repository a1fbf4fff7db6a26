#pragma once
// What `check` tells an author: one line a problem, in the form editors jump from.

#include <string>
#include <vector>

namespace tsumugi::tool {

enum class Severity { kError, kWarning };

struct Finding {
  std::string where;  // the script's file (sources) or member name (archives); UTF-8
  int line = 0;       // 1-based; 0 for problems of the whole game
  Severity severity = Severity::kError;
  std::string message;  // UTF-8
};

// "WHERE:LINE: error: message", or "WHERE: warning: message" without a line.
std::string FormatFinding(const Finding& finding);

class Findings {
 public:
  void Error(const std::string& where, int line, std::string message) {
    list_.push_back({where, line, Severity::kError, std::move(message)});
  }
  void Warning(const std::string& where, int line, std::string message) {
    list_.push_back({where, line, Severity::kWarning, std::move(message)});
  }
  const std::vector<Finding>& list() const { return list_; }

 private:
  std::vector<Finding> list_;
};

}  // namespace tsumugi::tool
