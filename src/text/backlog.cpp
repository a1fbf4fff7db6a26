#include "text/backlog.h"

#include "engine/form.h"

namespace tsumugi {

// The backlog keeps no history yet; the runner already feeds it at the right moments.
void AppendBacklogText(TForm1&, const char*, int) {}
void AppendBacklogName(TForm1&, const std::string&) {}
void AppendBacklogVoice(TForm1&, const std::string&) {}
void AppendBacklogRecord(TForm1&, const std::string&) {}
void BreakBacklogLine(TForm1&) {}
void TakeRewindSnapshot(TForm1&) {}
void DecrementSnapshotCount(TForm1&) {}

}  // namespace tsumugi
