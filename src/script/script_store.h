#pragma once
// Scripts by name from the script archives, labels, and the data-script line reader.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

class TForm1;

enum ScriptTarget : int { kTargetScript = 1, kTargetData = 2 };

// Loads a script into the script buffer (target 1) or the data buffer (target 2). In developer
// mode a file of the developer folder comes before the archives. A name nothing holds changes
// nothing and returns false.
bool LoadScript(TForm1& f, const std::string& name, int target);

// A script read by name without touching the engine, for a load that checks a save whole
// before it changes anything; nothing when no archive holds it.
std::optional<std::vector<std::uint8_t>> ReadScriptBytes(const TForm1& f, const std::string& name);
// Puts a script read by ReadScriptBytes into the script buffer as LoadScript would have.
void InstallScript(TForm1& f, const std::string& name, std::span<const std::uint8_t> bytes);

// Offset of the line after the first `:name` in the script buffer (not only at line starts),
// or -1.
int FindLabel(const TForm1& f, std::string_view name);

// Jumps to a label; a missing label leaves the script going on with its next line.
void GotoLabel(TForm1& f, std::string_view name);

// The NUL-terminated text at `offset` in the data buffer; advances `offset` past its NUL.
std::string_view ReadDataLine(const TForm1& f, int& offset);

// "NAME:LINE" (UTF-8) of the line being run: the script in the script buffer and the 1-based
// line that starts at the line start; "start-up" before any script is in.
std::string RunningScriptLocation(const TForm1& f);

// Pure helpers over a script buffer, shared with the tests and the checker.
int FindLabelIn(const std::uint8_t* buffer, int size, std::string_view name);
// 1-based number of the line that holds `offset`.
int LineNumberAt(const std::uint8_t* buffer, int size, int offset);

}  // namespace tsumugi
