// The backlog text and the scene-rewind history, as a store and as the runner fills them.

#include "text/backlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/field_io.h"
#include "core/save_layout.h"
#include "core/shift_jis.h"
#include "platform/encoding.h"
#include "script/runner.h"
#include "script/script_store.h"
#include "support/engine_harness.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

using testing::Engine;

// Only for text that Shift_JIS can hold, since the result is dereferenced without a check.
std::string Sjis(const char* utf8) { return *Utf8ToSjis(utf8); }

TEST(BacklogStore, TheEntryAfterTheTwoHundredthDropsTheOldest) {
  BacklogSaved log;
  for (int i = 0; i < 201; ++i) {
    AppendBacklogText(log, "line " + std::to_string(i));
    BreakBacklogLine(log);
  }
  EXPECT_EQ(log.count, 200);
  // The length is the byte offset at which the next entry is written, so with 70-byte slots it
  // stays at 14000 once the log is full.
  EXPECT_EQ(log.length, 200 * kBacklogEntrySize);
  EXPECT_EQ(BacklogEntry(log, 0), "line 1");
  EXPECT_EQ(BacklogEntry(log, 199), "line 200");
  // The entry being written starts empty, so nothing of the dropped one shows through.
  AppendBacklogText(log, "x");
  // Index 200 is the slot after the 200 complete entries, where unfinished text is kept.
  EXPECT_EQ(std::string(log.Text() + 200 * kBacklogEntrySize), "x");
}

TEST(BacklogStore, AnEntryHoldsAtMost69BytesCutAtAWholeCharacter) {
  struct Case {
    const char* name;
    std::vector<std::string> appends;
    std::string entry;
  };
  // One byte short of the limit: a single byte still fits after it, a two-byte character does not.
  const std::string a68(68, 'a');
  // 35 two-byte characters make 70 bytes. Cutting at 69 would split the last one, so 34
  // characters, or 68 bytes, are expected to stay.
  const std::string kana35 = [] {
    std::string s;
    for (int i = 0; i < 35; ++i) s += Sjis("あ");
    return s;
  }();
  const Case cases[] = {
      {"69 single bytes fit", {a68 + "b"}, a68 + "b"},
      {"the 70th byte is dropped", {a68 + "bc"}, a68 + "b"},
      {"35 full-width characters keep 34", {kana35}, kana35.substr(0, 68)},
      {"a two-byte character that would pass 69 is left out whole", {a68, Sjis("い")}, a68},
      {"later single bytes still fit after a cut character", {a68, Sjis("い"), "z"}, a68 + "z"},
      {"appends after the entry is full add nothing", {a68 + "b", "c", Sjis("う")}, a68 + "b"},
  };
  for (const Case& c : cases) {
    BacklogSaved log;
    for (const std::string& text : c.appends) AppendBacklogText(log, text);
    BreakBacklogLine(log);
    EXPECT_EQ(BacklogEntry(log, 0), c.entry) << c.name;
    // The terminator follows the kept text directly; for a 69-byte entry it takes the last byte of
    // the 70-byte slot.
    EXPECT_EQ(log.Text()[c.entry.size()], '\0') << c.name;
  }
}

// The backlog as one fixed block whose entries all move up a slot when the 201st completes: the
// layout the save carries, bytes past each entry's end included.
struct ShiftingBacklog {
  // Holds the 200 complete entries and, behind them, the slot being written.
  std::array<char, kBacklogWindowSlots * kBacklogEntrySize> text{};
  int count = 0;
  int length = 0;

  // The room left is 69 minus the bytes already in the current slot. With 68 used it is 1, so "い"
  // is left out whole but a later "z" still goes in. The terminator is rewritten after each piece
  // and is not counted in the length.
  void Append(std::string_view piece) {
    const auto room =
        static_cast<std::size_t>(kBacklogEntrySize - 1 - (length % kBacklogEntrySize));
    const std::string_view kept = WholeSjisCharacters(piece, room);
    std::copy(kept.begin(), kept.end(), text.begin() + length);
    length += static_cast<int>(kept.size());
    text[static_cast<std::size_t>(length)] = '\0';
  }
  // Below 200 entries the count grows and the text stays where it is. At 200 everything moves down
  // one slot, which drops the oldest entry, and writing goes on at the same offset. Only the first
  // byte of the new slot is cleared, so older bytes remain behind the terminator.
  void Break() {
    if (count == kBacklogEntries) {
      std::copy(text.begin() + kBacklogEntrySize, text.end(), text.begin());
    } else {
      ++count;
    }
    length = count * kBacklogEntrySize;
    text[static_cast<std::size_t>(length)] = '\0';
  }
  // The views point into the text array, so they hold only until the next Append or Break.
  std::vector<std::string_view> Entries() const {
    std::vector<std::string_view> entries;
    for (int i = 0; i < count; ++i) {
      const char* entry = text.data() + i * kBacklogEntrySize;
      entries.emplace_back(entry, strnlen(entry, kBacklogEntrySize - 1));
    }
    return entries;
  }
};

// Takes a copy because SyncSaved also serves for loading and can write to its argument. The rest
// of the image stays zero, so two images differ only where the backlogs do.
std::vector<std::uint8_t> SavedImage(BacklogSaved log) {
  std::vector<std::uint8_t> image(kSaveFileSize);
  FieldIo writer = FieldIo::Writer(image);
  SyncSaved(writer, log);
  EXPECT_TRUE(writer.ok());
  return image;
}

// Copies the whole block, leftover bytes included, so that both forms go through the same
// SyncSaved and their images can be compared byte for byte.
std::vector<std::uint8_t> SavedImage(const ShiftingBacklog& reference) {
  BacklogSaved log;
  std::copy(reference.text.begin(), reference.text.end(), log.Text());
  log.count = reference.count;
  log.length = reference.length;
  return SavedImage(log);
}

// Entries of every length up to past the 69-byte cut, some of several pieces, long ones shorter
// than the entry before: each leaves bytes of older entries past its end.
class BacklogFeed {
 public:
  // Gives the same pieces to both logs, then ends the entry in both. With no pieces the entry is
  // empty; two pieces of 39 characters can offer up to 156 bytes, far past the cut.
  void Next(BacklogSaved& log, ShiftingBacklog& reference) {
    const int pieces = static_cast<int>(random_() % 3);
    for (int p = 0; p < pieces; ++p) {
      std::string piece;
      const int length = static_cast<int>(random_() % 40);
      for (int i = 0; i < length; ++i) {
        piece += random_() % 4 == 0 ? Sjis("糸") : std::string(1, static_cast<char>('a' + i % 26));
      }
      AppendBacklogText(log, piece);
      reference.Append(piece);
    }
    BreakBacklogLine(log);
    reference.Break();
  }

 private:
  // The fixed seed makes every run produce the same entries, so a reported entry number can be
  // reproduced.
  std::mt19937 random_{21};
};

// Compares the raw block as well as the visible entries: a leftover byte behind a terminator would
// not show in the entries but would change the save.
void ExpectSameAsShifting(const BacklogSaved& log, const ShiftingBacklog& reference, int entry) {
  ASSERT_EQ(log.count, reference.count) << "after entry " << entry;
  ASSERT_EQ(log.length, reference.length) << "after entry " << entry;
  ASSERT_TRUE(std::equal(reference.text.begin(), reference.text.end(), log.Text()))
      << "after entry " << entry;
  ASSERT_EQ(BacklogEntries(log), reference.Entries()) << "after entry " << entry;
}

TEST(BacklogStore, AWrappedBacklogSavesAndShowsWhatOneShiftingBlockWould) {
  BacklogSaved log;
  ShiftingBacklog reference;
  BacklogFeed feed;
  // Enough entries for the window to go round its buffer several times.
  for (int entry = 0; entry < 5 * kBacklogSlots; ++entry) {
    feed.Next(log, reference);
    ExpectSameAsShifting(log, reference, entry);
    // Entries 0, 97 and 194 check the save while the backlog is still filling, and those from 291
    // on check it when full.
    if (entry % 97 == 0) {
      ASSERT_EQ(SavedImage(log), SavedImage(reference)) << "entry " << entry;
    }
  }
  // A backlog loaded from that save goes on as the block loaded from it would: what lies past
  // the 200 saved entries starts empty in both.
  const std::vector<std::uint8_t> image = SavedImage(log);
  BacklogSaved loaded;
  FieldIo reader = FieldIo::Reader(image);
  SyncSaved(reader, loaded);
  ASSERT_TRUE(reader.ok());
  ShiftingBacklog reloaded;
  // Rebuilt from the raw bytes of the image, not through SyncSaved, so a mistake in loading cannot
  // appear on both sides. Only the 200 saved entries are copied; the slot behind them keeps its
  // initial zeros.
  std::copy_n(image.begin() + kSaveBacklog, kBacklogEntries * kBacklogEntrySize,
              reloaded.text.begin());
  reloaded.count = kBacklogEntries;
  reloaded.length = kBacklogEntries * kBacklogEntrySize;
  // Enough entries to take the loaded log past the end of its buffer as well.
  for (int entry = 0; entry < kBacklogSlots + 50; ++entry) {
    feed.Next(loaded, reloaded);
    ExpectSameAsShifting(loaded, reloaded, entry);
  }
  EXPECT_EQ(SavedImage(loaded), SavedImage(reloaded));
}

class RunnerFeed : public ::testing::Test {
 protected:
  // Loads the script by hand and never runs the frame loop, so the script advances only through
  // the RunScript calls in RunUntilWait.
  void Start(const char* main) {
    engine_ = std::make_unique<Engine>(testing::Scripts{{"main", main}});
    ASSERT_TRUE(engine_->Start().ok);
    TForm1& f = *engine_->form;
    f.settings.char_by_char = false;
    f.script.saved.current_script_name = "main";
    ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  }
  // Runner calls, each after the last wait was answered, up to and including the first call
  // that leaves `wait_state`.
  void RunUntilWait(int wait_state) {
    TForm1& f = *engine_->form;
    // As the click that answers a page wait would.
    if (IsPageWait(f.script.saved.wait_state)) NewPage(f);
    // Clearing both waits before each call stands in for the player or the timer answering them,
    // so waits of other kinds are passed over. The limit of 50 calls turns a script that never
    // reaches the wanted wait into a failure instead of a hang.
    for (int call = 0; call < 50; ++call) {
      f.script.saved.wait_state = kWaitNone;
      f.script.saved.tick_wait = 0;
      RunScript(f);
      if (f.script.saved.wait_state == wait_state) return;
    }
    FAIL() << "no wait " << wait_state;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> utf8;
    for (std::string_view e : BacklogEntries(engine_->form->backlog.saved)) {
      utf8.push_back(SjisToUtf8(e));
    }
    return utf8;
  }
  TForm1& f() { return *engine_->form; }

  std::unique_ptr<Engine> engine_;
};

// The speaker's name, the voice as "@V01" and each wrapped row become entries of their own, while
// the marks ◆, § and √ are left out. The 80 letters split into 38, 38 and 4, and an empty entry
// follows the last row at the page end.
TEST_F(RunnerFeed, EntriesHoldNamesVoiceMarksAndEachRowAsShown) {
  // Rows hold 38 bytes after the indent; 80 letters wrap twice.
  const std::string letters = std::string(38, 'a') + std::string(38, 'b') + "cccc";
  Start((">ツムギ\n@cv V01\n「あ◆い§う√」\n" + letters + "\n\\\n").c_str());
  RunUntilWait(kWaitPage);
  const std::vector<std::string> expected = {
      "ツムギ", "@V01", "「あいう」", std::string(38, 'a'), std::string(38, 'b'), "cccc", ""};
  EXPECT_EQ(Entries(), expected);
}

TEST_F(RunnerFeed, InsertionsAreRecordedAsTheyWereShown) {
  Start(">＄０\n[?V001+1]枚と[$1]、「＄０」\n\\\n");
  // The variables are set before the script first runs. With V[1] at 2, the insertion V001+1 is
  // recorded as 3, and the string insertions as their values, not as written in the script.
  f().vars.V[1] = 2;
  f().vars.SetString(0, Sjis("ユウ"));
  f().vars.SetString(1, Sjis("糸"));
  RunUntilWait(kWaitPage);
  const std::vector<std::string> expected = {"ユウ", "3枚と糸、「ユウ」", ""};
  EXPECT_EQ(Entries(), expected);
}

TEST_F(RunnerFeed, APageEndRecordsThePageWithItsPicturesAndVoices) {
  Start("@cv V01\n@cv V02\nあい\n\\\n@cv V03\nうえ\n\\\n");
  f().vars.S[sys::kOverlayOpacity] = 100;
  f().vars.S[sys::kSpriteCentres] = 320;
  // Index 9 is set here and index 0 above, so the test sees that more than the first element of
  // the arrays is copied.
  f().vars.S[sys::kSpriteTops + 9] = 44;
  f().layers.saved.background_name = "BG01";
  f().layers.saved.sprite_state = "A,,C";
  RunUntilWait(kWaitPage);
  const BacklogSaved& log = f().backlog.saved;
  ASSERT_EQ(log.page_count, 1);
  const HistoryEntry& first = log.history[0];
  EXPECT_EQ(first.chars, f().text.saved.page.chars);
  // The background and the sprite state are joined by a comma, and the empty second sprite place
  // is kept.
  EXPECT_EQ(first.picture, "BG01,A,,C");
  EXPECT_EQ(first.overlay_opacity, 100);
  EXPECT_EQ(first.sprite_centres[0], 320);
  EXPECT_EQ(first.sprite_tops[9], 44);
  EXPECT_FALSE(first.novel);
  EXPECT_EQ(first.voices, "V01 V02 ");
  // The next page starts its own voice list.
  RunUntilWait(kWaitPage);
  EXPECT_EQ(log.page_count, 2);
  // Each voice name is followed by a space, the last one included.
  EXPECT_EQ(log.history[1].voices, "V03 ");
}

TEST_F(RunnerFeed, APageWithALineWaitIsRecordedOnce) {
  Start("あい\n=\nうえ\n\\\n");
  RunUntilWait(kWaitLine);
  const BacklogSaved& log = f().backlog.saved;
  // The line wait already writes the page to history[0] but does not count it, and the provisional
  // flag marks that. The page end then fills the same slot again with both rows, clears the flag
  // and raises the count to 1.
  EXPECT_EQ(log.page_count, 0);
  EXPECT_EQ(f().vars.S[sys::kRewindProvisional], 1);
  EXPECT_EQ(SjisToUtf8(TextPageRow(TextPage{.chars = log.history[0].chars}, 1)), "  あい");
  RunUntilWait(kWaitPage);
  EXPECT_EQ(log.page_count, 1);
  EXPECT_EQ(f().vars.S[sys::kRewindProvisional], 0);
  EXPECT_EQ(SjisToUtf8(TextPageRow(TextPage{.chars = log.history[0].chars}, 2)), "  うえ");
}

TEST_F(RunnerFeed, TheRingOverwritesTheOldestAfterFiftyPages) {
  std::string script;
  for (int page = 0; page < 51; ++page) script += "p" + std::to_string(page) + "\n\\\n";
  Start(script.c_str());
  for (int page = 0; page < 51; ++page) RunUntilWait(kWaitPage);
  const BacklogSaved& log = f().backlog.saved;
  // The count goes on past the fifty slots. Page 50 falls on slot 50 % 50 = 0 and replaces p0,
  // while slot 1 still holds p1, now the oldest.
  EXPECT_EQ(log.page_count, 51);
  EXPECT_EQ(TextPageRow(TextPage{.chars = log.history[0].chars}, 1), "  p50");
  EXPECT_EQ(TextPageRow(TextPage{.chars = log.history[1].chars}, 1), "  p1");
}

}  // namespace
}  // namespace tsumugi
