// tsumugi-tool save-info on the files a real save leaves: what a slot holds, the unlock counts
// of save0.dat, the thumbnail, and the files it cannot read.

#include <gtest/gtest.h>

#include "image/png_io.h"
#include "save/persistent_data.h"
#include "save/save_fixture.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "tool/tool_runner.h"

namespace tsumugi {
namespace {

// Each test begins with a fresh engine that has played the sample game and saved it to slot 7,
// which leaves the slot file and save0.dat in the engine's folder. The tool is then run with that
// folder as its base, and its exit code and printed text are checked. The engine has to outlive
// the tool run, since the folder is reached through it.
class SaveInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<testing::Engine>(testing::SaveGameScripts());
    // Set before Start so that the 3000 ms of play below end at 09:30:03, the time the slot test
    // looks for.
    engine_->platform.SetClockStart(DateTime{2024, 4, 1, 9, 30, 0, 1});
    ASSERT_TRUE(engine_->Start().ok);
    engine_->RunFor(3000);
    ASSERT_TRUE(SaveGame(*engine_->form, 7, true, "森の朝"));
  }
  const std::filesystem::path& dir() const { return engine_->dir(); }
  std::unique_ptr<testing::Engine> engine_;
};

TEST_F(SaveInfo, SlotFileShowsDateTitleCommentAndResumePoint) {
  const testing::ToolRun run = testing::RunTool({"save-info", "save/save07.dat"}, dir());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("save/save07.dat: slot file"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2024/04/01 09:30:03"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("森の入口"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("森の朝"), std::string::npos) << run.out;
  // The sample game stops inside its second script, so the resume point names sub and not main.
  EXPECT_NE(run.out.find("script   sub at offset"), std::string::npos) << run.out;
}

TEST_F(SaveInfo, PersistentDataCountsItsBitsAndTellsWhetherTheChecksumHolds) {
  testing::ToolRun run = testing::RunTool({"save-info", "save0.dat"}, dir());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("checksum holds"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("read marks"), std::string::npos) << run.out;

  std::vector<std::uint8_t> bytes = testing::FileBytes(dir() / "save0.dat");
  // Establishes the full size first, which also makes the index below valid.
  ASSERT_EQ(bytes.size(), kPersistentFileSize);
  // One bit of the scene flags changes (3 * 8 + 4 = flag 28) while the size stays right, so the
  // file is still recognised and only its checksum fails.
  bytes[3] ^= 0x10;
  testing::PutFile(dir() / "save0.dat", bytes);
  run = testing::RunTool({"save-info", "save0.dat"}, dir());
  // A failing checksum is still a report on standard output, unlike the refusals in the last test,
  // which go to the error output.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("checksum fails"), std::string::npos) << run.out;
}

TEST_F(SaveInfo, ThumbnailIsWrittenAsAPictureOfTheSlot) {
  const testing::ToolRun run =
      testing::RunTool({"save-info", "save/save07.dat", "--thumbnail", "thumb.png"}, dir());
  // The exit code is asserted first, as there is no picture to read if the tool failed.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string error;
  const auto picture = ReadPng(dir() / "thumb.png", &error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->picture.width, 160);
  EXPECT_EQ(picture->picture.height, 120);
}

TEST_F(SaveInfo, FilesOfNeitherKindAreNamedWithTheirSize) {
  // 1000 bytes fit neither the persistent file's size nor a slot's.
  testing::PutFile(dir() / "short.dat", std::vector<std::uint8_t>(1000, 0));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // In the third case both files are good ones; it is their number that the thumbnail option
  // refuses.
  const Case cases[] = {
      {{"save-info", "short.dat"}, "short.dat: 1000 bytes, neither a slot file"},
      {{"save-info", "missing.dat"}, "missing.dat: cannot be read"},
      {{"save-info", "save/save07.dat", "save0.dat", "--thumbnail", "t.png"},
       "--thumbnail takes one slot file"},
      {{"save-info"}, "no file given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const testing::ToolRun run = testing::RunTool(c.args, dir());
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tsumugi
