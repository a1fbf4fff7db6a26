/*
 * Turns a UTF-8 script file into the Shift-JIS bytes of an archive member. An unreadable file,
 * text that cannot be converted and a result over the buffer size each fill error and return false
 * before the member is touched.
 */
#include <cstdint>
#include <cstdio>

#include "archive/script_text.h"
#include "pack_conversions.h"
#include "platform/files.h"
#include "script/script_state.h"

namespace tsumugi::tool {

bool PackScript(const std::filesystem::path& file, const PackOptions&, ArchiveMember& member,
                std::string& error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file);
  if (!bytes) {
    error = "cannot be read";
    return false;
  }
  ScriptTextError where;
  // The size test below needs the converted text, as the length changes: a kana of three UTF-8
  // bytes takes two in Shift-JIS.
  const std::optional<std::string> script = ScriptFromUtf8(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &where);
  if (!script) {
    error = "line " + std::to_string(where.line) + ", column " + std::to_string(where.column) +
            ": " + where.reason;
    return false;
  }
  // The engine refuses a script that does not fit its buffer, so it would never run.
  if (script->size() > kScriptBufferSize) {
    error = "the script is " + std::to_string(script->size()) +
            " bytes in Shift-JIS; a script holds at most " + std::to_string(kScriptBufferSize);
    return false;
  }
  member.bytes.assign(script->begin(), script->end());
  return true;
}

}  // namespace tsumugi::tool
