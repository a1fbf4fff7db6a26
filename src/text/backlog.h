#pragma once
// The two reading records the runner feeds: the backlog text (lines as they were shown,
// speaker names and voice marks) and the scene-rewind history (the last 50 pages whole).

#include <string>
#include <string_view>
#include <vector>

#include "text/backlog_saved.h"
#include "text/backlog_view.h"
#include "text/scene_rewind.h"

namespace tsumugi {

class TForm1;

struct Backlog {
  bool open = false;  // the player scrolls back through the text
  BacklogSaved saved;
  std::string page_voices;  // the voices played on the page now shown, each and a blank
  BacklogView view;
  SceneRewind rewind;
};

// Adds Shift-JIS text to the entry being written. An entry holds at most 69 bytes; what does
// not fit is dropped from the first character that would pass them.
void AppendBacklogText(BacklogSaved& log, std::string_view text);
// Ends the entry being written; past 200 entries the oldest is dropped.
void BreakBacklogLine(BacklogSaved& log);
// Completed entry `i` (0 the oldest, below `count`).
std::string_view BacklogEntry(const BacklogSaved& log, int i);
// The completed entries, oldest first.
std::vector<std::string_view> BacklogEntries(const BacklogSaved& log);

void AppendBacklogText(TForm1& f, std::string_view text);
// Also clears the wrapped flag, which belongs to the entry that just ended.
void BreakBacklogLine(TForm1& f);
// Notes a voice for the page's history entry.
void AddPageVoice(TForm1& f, std::string_view name);

// Stores the page now shown as the next history entry.
void RecordPage(TForm1& f);
// A line wait records the page shown so far in the entry that its page end will overwrite,
// so a page with line waits is recorded once.
void RecordProvisionalPage(TForm1& f);

// Start-up: both records empty.
void ClearBacklog(TForm1& f);

}  // namespace tsumugi
