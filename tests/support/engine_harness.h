#pragma once
// A small game written to a temporary folder and an engine object running it on the headless
// platform, for tests that drive the whole engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "archive/archive_writer.h"
#include "archive/script_text.h"
#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "image/packed_picture.h"
#include "image/picture.h"
#include "platform/encoding.h"
#include "platform/headless_platform.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"
#include "support/temp_dir.h"
#include "text/text_page.h"

namespace tsumugi::testing {

// A layout good for tests: 40 bytes a row, settings in a folder of the test's own.
inline constexpr const char* kTestConfig =
    "TITLE:テスト\nMAKER_REG:Software\\tsumugi-test\nGAME_ID:test\nMOJI_MAX_X:40\nMOJI_MAX_Y:5\n"
    "MOJI_MAX2_X:40\nMOJI_MAX2_Y:15\nSPD_MAX:10\nKVD_GRA:1\n";

using Scripts = std::map<std::string, std::string>;  // name -> UTF-8 text
using Pictures = std::map<std::string, Picture>;     // member name -> picture

// Writes kv_data.kvl from UTF-8 scripts (a `_config` is added unless given) and kv_gra.kvl
// holding `pictures` in the packed format.
inline void WriteGame(const std::filesystem::path& dir, Scripts scripts, bool with_pictures = true,
                      const Pictures& pictures = {}) {
  if (scripts.find("_config") == scripts.end()) scripts["_config"] = kTestConfig;
  std::vector<ArchiveMember> members;
  for (const auto& [name, text] : scripts) {
    ScriptTextError error;
    const auto script = ScriptFromUtf8(text, &error);
    ASSERT_TRUE(script) << name << ": line " << error.line << ": " << error.reason;
    members.push_back(
        ArchiveMember{name, std::vector<std::uint8_t>(script->begin(), script->end())});
  }
  ASSERT_TRUE(WriteArchive(dir / "kv_data.kvl", members, IndexLayout::kA));
  if (!with_pictures) return;
  std::vector<ArchiveMember> packed;
  for (const auto& [name, picture] : pictures) {
    packed.push_back(ArchiveMember{name, EncodePackedPicture(picture)});
    ASSERT_FALSE(packed.back().bytes.empty()) << name;
  }
  ASSERT_TRUE(WriteArchive(dir / "kv_gra.kvl", packed, IndexLayout::kB));
}

// A game in a temporary folder, run on a headless platform (or one derived from it).
template <class PlatformType = HeadlessPlatform>
class BasicEngine {
 public:
  explicit BasicEngine(const Scripts& scripts, bool with_pictures = true)
      : BasicEngine(scripts, {}, with_pictures) {}
  BasicEngine(const Scripts& scripts, const Pictures& pictures, bool with_pictures = true) {
    WriteGame(dir_.path(), scripts, with_pictures, pictures);
    EngineOptions options;
    options.game_dir = dir_.path();
    options.config_dir = dir_.path() / "config";
    form = std::make_unique<TForm1>(platform, options);
  }

  StartupResult Start() { return FormCreate(*form); }

  // Runs frame-loop passes and timer ticks until the virtual clock reaches `ms`.
  void RunUntil(std::uint32_t ms) {
    while (!form->closed && platform.Now() < ms) {
      ProcessMessages(*form);
      if (form->closed) break;
      AppIdle(*form);
    }
  }
  void RunFor(std::uint32_t ms) { RunUntil(platform.Now() + ms); }

  // Row `row` of the text page as UTF-8.
  std::string Row(int row) const { return SjisToUtf8(TextPageRow(form->text.saved.page, row)); }

  const std::filesystem::path& dir() const { return dir_.path(); }

  TempDir dir_;
  PlatformType platform;
  std::unique_ptr<TForm1> form;
};
using Engine = BasicEngine<>;

}  // namespace tsumugi::testing
