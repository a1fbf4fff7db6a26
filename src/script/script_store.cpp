/*
 * Brings scripts in by name and keeps track of where the runner stands in them. LoadScript reads
 * straight into the script or data buffer, while ReadScriptBytes and InstallScript split the same
 * work so a caller can read first and change the engine later. Both routes try the developer
 * folder before the archives, and both restart the runner through StartLoadedScript. Lines in
 * either buffer end in NUL, which the label search, the line numbers and ReadDataLine all depend
 * on.
 */
#include "script/script_store.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/diagnostics.h"
#include "core/system_variables.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "extras/recollection.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "script/script_file.h"
#include "script/unlock_lists.h"

namespace tsumugi {
namespace {

// The developer folder's file of that name, as script lines; -1 when there is none, or it
// cannot be read or does not fit.
std::int64_t ReadDeveloperScript(const TForm1& f, std::string_view name, std::uint8_t* buffer,
                                 int& entry) {
  // With DBG_MODE at 0 the folder is not searched, and entry still gets a defined value.
  entry = f.developer.DBG_MODE != 0 ? f.script.developer_folder.Find(name) : -1;
  if (entry < 0) return -1;
  const auto bytes =
      ReadWholeFile(f.script.developer_folder.paths[static_cast<std::size_t>(entry)]);
  std::optional<std::string> lines;
  if (bytes) {
    lines = ScriptBufferFromFile(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  }
  // The size is checked before the copy because the caller's buffer is taken to hold
  // kScriptBufferSize bytes. Entry goes back to -1 so that a script then taken from the archives
  // is not recorded as a developer file.
  if (!lines || lines->size() > kScriptBufferSize) {
    entry = -1;
    return -1;
  }
  std::memcpy(buffer, lines->data(), lines->size());
  return static_cast<std::int64_t>(lines->size());
}

// The runner starts at the top of a script now in the script buffer.
void StartLoadedScript(TForm1& f, const std::string& name, int size) {
  f.script.saved.loaded_script_name = ScriptNameField(name);
  f.script.saved.script_size = size;
  f.script.saved.read_offset = 0;
  f.script.saved.fetch = true;
  f.script.saved.runner_enabled = true;
  // The resume point is an offset into the script, as CmdBackto stores it, so one left from the
  // previous script would point to an unrelated place in this one.
  f.vars.S[sys::kResumePoint] = 0;
}

}  // namespace

bool LoadScript(TForm1& f, const std::string& name, int target) {
  const std::string upper = UpperCaseSjis(name);
  NoteSceneLoaded(f, upper);
  f.script.pending_insertion.clear();

  std::uint8_t* buffer =
      target == kTargetScript ? f.script.script_buffer.data() : f.script.data_buffer.data();
  // The member reader writes the buffer only when the whole member was read.
  int entry = -1;
  std::int64_t size = ReadDeveloperScript(f, upper, buffer, entry);
  // Only a negative size falls through to the archives; an empty developer file gives 0 and counts
  // as loaded.
  if (size < 0) size = ReadScriptMember(f.archives, upper, buffer, kScriptBufferSize);
  if (size < 0) {
    // A missing data script is not reported here; its caller learns of it only from the false
    // result.
    if (target == kTargetScript) ReportMissing(f, "script", name);
    return false;
  }

  // Reached only when a script was found, and before StartLoadedScript, so loaded_script_name
  // still holds the previous script's name during this call.
  NoteRecollectionLoad(f, upper);
  if (target == kTargetScript) {
    StartLoadedScript(f, name, static_cast<int>(size));
    f.script.developer_script = entry;
  } else {
    f.script.data_size = static_cast<int>(size);
    f.script.data_offset = 0;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> ReadScriptBytes(const TForm1& f, const std::string& name) {
  // ReadDeveloperScript is given no buffer size and relies on kScriptBufferSize bytes being there,
  // so the vector starts at full size and shrinks afterwards.
  std::vector<std::uint8_t> bytes(kScriptBufferSize);
  const std::string upper = UpperCaseSjis(name);
  int entry = -1;
  std::int64_t size = ReadDeveloperScript(f, upper, bytes.data(), entry);
  if (size < 0) size = ReadScriptMember(f.archives, upper, bytes.data(), kScriptBufferSize);
  if (size < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

// The copy has no size check of its own: bytes must fit the script buffer, and ReadScriptBytes
// returns at most kScriptBufferSize.
void InstallScript(TForm1& f, const std::string& name, std::span<const std::uint8_t> bytes) {
  const std::string upper = UpperCaseSjis(name);
  NoteSceneLoaded(f, upper);
  f.script.pending_insertion.clear();
  std::copy(bytes.begin(), bytes.end(), f.script.script_buffer.begin());
  NoteRecollectionLoad(f, upper);
  StartLoadedScript(f, name, static_cast<int>(bytes.size()));
  // ReadScriptBytes took the developer folder's file when there is one.
  f.script.developer_script =
      f.developer.DBG_MODE != 0 ? f.script.developer_folder.Find(upper) : -1;
}

// Each colon is a candidate, and the text from it to the NUL must equal the whole name, ignoring
// case. In "ab:x", NUL, "cd", NUL the name X matches at p = 2 with length 1, giving 2 + 1 + 1 + 1
// = 5, the offset of "cd".
int FindLabelIn(const std::uint8_t* buffer, int size, std::string_view name) {
  for (int p = 0; p < size; ++p) {
    if (buffer[p] != ':') continue;
    const auto* start = reinterpret_cast<const char*>(buffer + p + 1);
    const void* nul = std::memchr(start, 0, static_cast<std::size_t>(size - p - 1));
    // With no NUL after this colon, no later colon can have one either, so the search ends.
    if (nul == nullptr) return -1;
    const auto length = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
    if (EqualsNoCase(std::string_view(start, length), name)) {
      // For a label on the last line this equals size, one past the final NUL.
      return p + 1 + static_cast<int>(length) + 1;
    }
  }
  return -1;
}

int LineNumberAt(const std::uint8_t* buffer, int size, int offset) {
  const int end = std::clamp(offset, 0, size);
  return 1 + static_cast<int>(std::count(buffer, buffer + end, std::uint8_t{0}));
}

std::string RunningScriptLocation(const TForm1& f) {
  const ScriptSaved& s = f.script.saved;
  // Before the first script is in, the fault belongs to the start of the game.
  if (s.loaded_script_name.empty()) return "start-up";
  return SjisToUtf8(s.loaded_script_name) + ":" +
         std::to_string(LineNumberAt(f.script.script_buffer.data(), s.script_size, s.line_start));
}

int FindLabel(const TForm1& f, std::string_view name) {
  return FindLabelIn(f.script.script_buffer.data(), f.script.saved.script_size, name);
}

void GotoLabel(TForm1& f, std::string_view name) {
  const int offset = FindLabel(f, name);
  if (offset < 0) {
    ReportMissing(f, "label", name);
    return;
  }
  f.script.saved.read_offset = offset;
  f.script.saved.fetch = true;
}

std::string_view ReadDataLine(const TForm1& f, int& offset) {
  const int size = f.script.data_size;
  // An empty result means either an empty line or the end of the data; only the empty line moves
  // offset.
  if (offset >= size) return {};
  const auto* start = reinterpret_cast<const char*>(f.script.data_buffer.data() + offset);
  const void* nul = std::memchr(start, 0, static_cast<std::size_t>(size - offset));
  // A last line without a NUL runs to the end of the data, and offset then becomes size + 1, which
  // the test above still takes as the end. The view points into the data buffer, so the next data
  // load overwrites its text.
  const auto length = nul != nullptr
                          ? static_cast<std::size_t>(static_cast<const char*>(nul) - start)
                          : static_cast<std::size_t>(size - offset);
  offset += static_cast<int>(length) + 1;
  return std::string_view(start, length);
}

}  // namespace tsumugi
