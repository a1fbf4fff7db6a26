// The `view` data script: sections, header keys, page blocks and the bounds its tables keep.

#include "extras/view_script.h"

#include <gtest/gtest.h>

#include <functional>

#include "archive/script_text.h"

namespace tsumugi {
namespace {

// Converts the text to the encoding scripts are stored in before splitting it. A failed conversion
// is reported and gives an empty script, so the caller still gets a result.
std::vector<std::string> Lines(const std::string& utf8) {
  ScriptTextError error;
  const auto script = ScriptFromUtf8(utf8, &error);
  EXPECT_TRUE(script) << error.reason;
  const std::string bytes = script.value_or("");
  return ViewScriptLines(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<ViewSection> Section(const std::string& utf8, std::string_view name = "VIEW_1") {
  const auto lines = Lines(utf8);
  // Tabs from VIEW_0 are the starting values for the section's own; without a VIEW_0 the section
  // starts from empty tabs.
  return ReadViewSection(lines, name, ReadGlobalViewTabs(lines).value_or(ViewTabs{}));
}

// Fields count from 0 and an index past the last gives an empty string. A picture group ends at
// its first empty field, so C after the double comma is dropped.
TEST(ViewScript, ValueFieldsAreCutAtCommasAndColons) {
  EXPECT_EQ(ValueField("10,20:30", 0), "10");
  EXPECT_EQ(ValueField("10,20:30", 2), "30");
  EXPECT_EQ(ValueField("10,20:30", 3), "");
  EXPECT_EQ(ValueField("A,,B", 1), "");
  EXPECT_EQ(PictureGroup("A,B,,C"), (std::vector<std::string>{"A", "B"}));
}

struct HeaderCase {
  const char* name;
  const char* header;  // lines of the header block
  // Holds the expectations for one header and receives the section parsed from it.
  std::function<void(const ViewSection&)> check;
};

TEST(ViewScript, HeaderKeysAndTheirBounds) {
  const HeaderCase cases[] = {
      {"kind, music and slot size", "type:1\nmusic:7\nthm_size:90,60",
       [](const ViewSection& v) {
         // Keys are found in lower case too, as are section labels: the script below writes
         // :view_1 and is asked for VIEW_1.
         EXPECT_EQ(v.kind, kViewScenes);
         EXPECT_EQ(v.music, 7);
         EXPECT_EQ(v.slot_w, 90);
         EXPECT_EQ(v.slot_h, 60);
       }},
      {"buttons and caption", "NEXT:1,2,3,4\nPREV:5,6,7,8\nEXIT:9,10,11,12\nCAPTION:0,500,800,540",
       [](const ViewSection& v) {
         EXPECT_EQ(v.next, (ViewRect{1, 2, 3, 4}));
         EXPECT_EQ(v.prev, (ViewRect{5, 6, 7, 8}));
         EXPECT_EQ(v.exit, (ViewRect{9, 10, 11, 12}));
         EXPECT_EQ(v.caption, (ViewRect{0, 500, 800, 540}));
       }},
      {"plates and digits keep their names",
       "PLATE2:lock2\nPLATE:lock\nPER_NUM:num\nPER_POS:700,20",
       [](const ViewSection& v) {
         // PLATE2 stands before PLATE in the header, so a reader that matched only the start of a
         // key would mix the two up.
         EXPECT_EQ(v.plate, "LOCK");
         EXPECT_EQ(v.plate2, "LOCK2");
         EXPECT_EQ(v.digits, "NUM");
         EXPECT_EQ(v.percent_x, 700);
       }},
      {"SET past 18 is clamped", "SET:25",
       [](const ViewSection& v) { EXPECT_EQ(v.page_count, 18); }},
      {"slot positions 0..49, 50 and up ignored", "0:10,20\n49:30,40\n50:1,1\n120:1,1",
       [](const ViewSection& v) {
         EXPECT_EQ(v.slot_x[0], 10);
         EXPECT_EQ(v.slot_y[49], 40);
         // A slot the header does not place keeps the marker value, which tells it apart from a
         // slot at 0.
         EXPECT_EQ(v.slot_x[1], kNoSlotPosition);
       }},
      {"page tabs: one or two digits, past 17 ignored",
       "P3:0,0,10,10\nP17:1,1,5,5,2,4,9\nP18:9,9,9,9",
       [](const ViewSection& v) {
         // After the rectangle come the first page, the last page and the target. When they are
         // left out the tab applies to pages 0 to 99 and targets its own number, here 3.
         EXPECT_EQ(v.page_tabs[3].first, 0);
         EXPECT_EQ(v.page_tabs[3].last, 99);
         EXPECT_EQ(v.page_tabs[3].target, 3);
         EXPECT_EQ(v.page_tabs[17].first, 2);
         EXPECT_EQ(v.page_tabs[17].last, 4);
         EXPECT_EQ(v.page_tabs[17].target, 9);
         EXPECT_EQ(v.page_tabs[1].rect, ViewRect{});  // "P18" is not tab 1
       }},
      {"view tabs: a digit, a section's own override VIEW_0's", "M2:5,5,6,6\nMX:1,1,1,1",
       [](const ViewSection& v) {
         // M2 is in both sections and the view's own wins; M1 comes from VIEW_0 unchanged. MX has
         // no digit and so sets no tab.
         EXPECT_EQ(v.view_tabs[2].rect, (ViewRect{5, 5, 6, 6}));
         EXPECT_EQ(v.view_tabs[1].rect, (ViewRect{100, 0, 200, 50}));
       }},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = ":VIEW_0\n{\nM1:100,0,200,50\nM2:1,1,2,2\nX:1\n}\n:view_1\n{\n" +
                               std::string(c.header) + "\n}\n";
    const auto view = Section(script);
    ASSERT_TRUE(view);
    c.check(*view);
  }
}

TEST(ViewScript, PageBlocksByKind) {
  // Of the first page's slot lines only 2 and 1 count: x is not a number and 51 is out of range.
  // The second page starts with a blank line, which must not end it.
  const char* pages =
      "{\nGRA:p0,p0h\n2:a,b\n1:c\nx:ignored\n51:d\n}\n"
      "{\n\n1:e\n}\n";
  struct Case {
    int kind;
    std::size_t page0_lines;
  };
  // Kinds 0 and 2 keep slot lines and let a page's GRA replace the header's. Kind 3 takes nothing
  // from the page block, so the header's pair H,HH stays.
  for (const Case c : {Case{0, 2}, Case{2, 2}, Case{3, 0}}) {
    SCOPED_TRACE(c.kind);
    const auto view =
        Section(":VIEW_1\n{\nTYPE:" + std::to_string(c.kind) + "\nGRA:h,hh\nSET:2\n}\n" + pages);
    ASSERT_TRUE(view);
    // SET gives the number of pages, and kind 3 gets both of them although it keeps no lines.
    ASSERT_EQ(view->pages.size(), 2u);
    ASSERT_EQ(view->pages[0].slot_lines.size(), c.page0_lines);
    if (c.page0_lines > 0) {
      // The script's order, not the slots', numbers the pictures.
      EXPECT_EQ(view->pages[0].slot_lines[0], (SlotLine{2, "A,B"}));
      EXPECT_EQ(view->pages[0].picture_pair, "P0,P0H");
    } else {
      EXPECT_EQ(view->pages[0].picture_pair, "H,HH");
    }
  }
}

TEST(ViewScript, APageBlockEndsAfterItsFiftyFirstLine) {
  std::string long_page = "{\n";
  for (int n = 0; n < 60; ++n)
    long_page += std::to_string(n % 50) + ":p" + std::to_string(n) + "\n";
  const auto view = Section(":VIEW_1\n{\nSET:2\n}\n" + long_page + "}\n");
  ASSERT_TRUE(view);
  // The `{` is the first of the 51 lines; the next page starts where the first stopped.
  EXPECT_EQ(view->pages[0].slot_lines.size(), 50u);
  // The brace and p0 to p49 make 51 lines, so the second page begins at p50 without a brace of its
  // own.
  EXPECT_EQ(view->pages[1].slot_lines.front().value, "P50");
}

TEST(ViewScript, MissingSectionsAreReportedAsMissing) {
  const auto lines = Lines(":VIEW_1\n{\nSET:1\n}\n{\n}\n");
  EXPECT_FALSE(ReadGlobalViewTabs(lines));
  // The section that does exist is read from the same lines, so the failures around it come from
  // the names and not from the script.
  EXPECT_TRUE(ReadViewSection(lines, "VIEW_1", ViewTabs{}));
  EXPECT_FALSE(ReadViewSection(lines, "VIEW_9", ViewTabs{}));
  // A label is a whole line; a longer name does not match.
  EXPECT_FALSE(ReadViewSection(lines, "VIEW_", ViewTabs{}));
}

}  // namespace
}  // namespace tsumugi
