#pragma once
// The edit log: what kind of change a line is, the one-line entry a save writes (time, user,
// line, categories, note), the history block it keeps at the end of the script and the
// folder-wide `_EDITLOG.TXT`.

#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace tsumugi {

// Change categories, as bits.
inline constexpr int kEditPicture = 1;
inline constexpr int kEditCommand = 2;
inline constexpr int kEditVariable = 4;
inline constexpr int kEditText = 8;
inline constexpr int kEditBranch = 16;
inline constexpr int kEditComment = 32;

inline constexpr const char* kHistoryStart = ";◇◆編集履歴ここから◆◇";
inline constexpr const char* kHistoryEnd = ";◇◆編集履歴ここまで◆◇";
inline constexpr const char* kNotePlaceholder = "申し送り事項";
inline constexpr std::size_t kEditHistoryEntries = 10;

// The category of a changed line (UTF-8); an empty line has none.
int LineCategory(std::string_view line);

// ";YYYY/MM/DD hh:mm:ss USER [行:N]" with the categories' tags and, unless it is the
// placeholder or empty, a blank and the note.
std::string LogLine(const DateTime& time, std::string_view user, int line, int categories,
                    std::string_view note);

// The entries of the text's history block, newest first; none when the block is not whole.
std::vector<std::string> HistoryEntries(const std::vector<std::string>& lines);

// The text with its history block (only a whole one: a start marker followed by an end
// marker) taken out and a new block at the end holding `entry` and the newest older entries,
// ten at most.
std::vector<std::string> WithHistory(const std::vector<std::string>& lines,
                                     const std::string& entry);

// The line `_EDITLOG.TXT` gets: the script name padded to 12 characters, ": ", the entry.
std::string FolderLogLine(std::string_view script_name, std::string_view entry);

}  // namespace tsumugi
