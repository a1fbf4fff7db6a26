#pragma once
// The backlog's text and the scene-rewind history, as the runner feeds them, and the
// backlog view.

#include <string>

namespace tsumugi {

class TForm1;

struct Backlog {
  bool open = false;  // the player scrolls back through the text
};

void AppendBacklogText(TForm1& f, const char* bytes, int width);
void AppendBacklogName(TForm1& f, const std::string& name);
void AppendBacklogVoice(TForm1& f, const std::string& voice);
// Appends a text to the current backlog line, e.g. `@` and a voice name.
void AppendBacklogRecord(TForm1& f, const std::string& text);
void BreakBacklogLine(TForm1& f);
void TakeRewindSnapshot(TForm1& f);
// A `=` line wait uses one snapshot of the page's allowance.
void DecrementSnapshotCount(TForm1& f);

}  // namespace tsumugi
