#pragma once
// A game run in developer mode with its running script in the developer folder, for the tests
// that drive the script editor through `dialog` lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/edit_log.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/user_account.h"
#include "settings/developer_settings.h"
#include "shell/menus.h"
#include "support/engine_harness.h"

namespace tsumugi::testing {

inline std::string Sjis(std::string_view utf8) { return *Utf8ToSjis(utf8); }

inline std::string Crlf(const std::vector<std::string>& utf8_lines) {
  std::string out;
  for (const std::string& line : utf8_lines) out += Sjis(line) + "\r\n";
  return out;
}

inline std::string Read(const std::filesystem::path& path) {
  const auto bytes = ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// A game whose developer folder holds the running script as sub/Main.s, in developer mode
// with editing on and `developer`'s other settings.
struct EditorGame {
  explicit EditorGame(const Pictures& pictures = {})
      : engine(Scripts{{"main", "archive\\\n"}}, pictures) {}

  void Start(const std::string& file_bytes, DeveloperSettings developer = {}) {
    folder = engine.dir() / "dev";
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "_config.S", std::ios::binary) << *Utf8ToSjis(config);
    script = folder / "sub" / "Main.s";
    std::ofstream(script, std::ios::binary) << file_bytes;
    developer.DBG_MODE = 1;
    developer.DBG_EDIT_ENA = 1;
    developer.DBG_SCRIPT_PATH = folder.string();
    ASSERT_TRUE(WriteDeveloperSettings(engine.dir() / "config", developer));
    ASSERT_TRUE(engine.Start().ok);
    StartGame(*engine.form);
  }
  void Play(const std::string& input, std::uint32_t until) {
    std::string error;
    ASSERT_TRUE(engine.platform.LoadInputText(input, &error)) << error;
    engine.RunUntil(until);
  }
  std::string Entry(int line, int categories, std::string_view note) {
    return LogLine(engine.platform.LocalTime(), SystemUserName(), line, categories, note);
  }

  Engine engine;
  std::string config = kTestConfig;  // the folder's `_config`, UTF-8
  std::filesystem::path folder;
  std::filesystem::path script;
};

}  // namespace tsumugi::testing
