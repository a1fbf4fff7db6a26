/*
 * Keeps docs/authoring.md and the engine's own tables in step. The command headings are compared
 * with kCommandTable in both directions, so neither a command without an entry nor an entry
 * without a command passes, and the `_config` section is searched for each key that
 * LayoutConfigKeys returns. Every test reads the document again through Reference, from the source
 * tree that TSUMUGI_SOURCE_DIR names at build time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/layout_config.h"
#include "script/command_table.h"

namespace tsumugi {
namespace {

std::string Reference() {
  // A file that cannot be opened gives an empty string, which the ASSERTs on the headings and on
  // the `_config` section report.
  std::ifstream in(std::string(TSUMUGI_SOURCE_DIR) + "/docs/authoring.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The headings of the command entries: "### `@bg NAME[,N]`" and the like.
std::vector<std::string> CommandHeadings(const std::string& reference) {
  std::vector<std::string> headings;
  std::istringstream lines(reference);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("### `@")) headings.push_back(line);
  }
  return headings;
}

// The cast matters for the bytes of non-ASCII text, as std::isalnum is undefined for negative
// values.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `heading` names the command `word` ("obj_" takes its sub-command after it).
bool Names(const std::string& heading, std::string_view word) {
  const std::string mark = "`@" + std::string(word);
  // The search goes on after a rejected match, so "bg" is not found in "`@bgm`" but is found if
  // "`@bg`" follows in the same heading.
  for (std::size_t at = heading.find(mark); at != std::string::npos;
       at = heading.find(mark, at + 1)) {
    const std::size_t end = at + mark.size();
    if (word.ends_with('_') || end == heading.size() || !IsWordCharacter(heading[end])) return true;
  }
  return false;
}

// With its space kept, "bg " would fail on "`@bg NAME`", as the character after the match would be
// the N, a word character.
std::string_view Trimmed(std::string_view word) {
  while (word.ends_with(' ')) word.remove_suffix(1);
  return word;
}

TEST(AuthoringReference, EveryCommandOfTheTableHasAnEntry) {
  const std::vector<std::string> headings = CommandHeadings(Reference());
  ASSERT_FALSE(headings.empty()) << "docs/authoring.md has no command entries";
  for (const CommandEntry& command : kCommandTable) {
    const std::string_view word = Trimmed(command.word);
    const bool found = std::any_of(headings.begin(), headings.end(),
                                   [&](const std::string& h) { return Names(h, word); });
    EXPECT_TRUE(found) << "no entry \"### `@" << word << " ...`\" in docs/authoring.md";
  }
}

// An entry for a word the engine does not know would teach a command that is ignored.
TEST(AuthoringReference, EveryCommandEntryIsACommandOfTheTable) {
  for (const std::string& heading : CommandHeadings(Reference())) {
    // Skips the six characters "### `@", leaving the text from the command word on.
    const std::string_view text = std::string_view(heading).substr(6);
    EXPECT_GE(MatchCommand(text), 0) << heading;
  }
}

TEST(AuthoringReference, EveryConfigKeyTheEngineReadsIsDescribed) {
  const std::string reference = Reference();
  const std::size_t section = reference.find("## The `_config` keys");
  ASSERT_NE(section, std::string::npos);
  const std::string keys =
      reference.substr(section, reference.find("\n## ", section + 1) - section);
  for (const std::string& key : LayoutConfigKeys()) {
    // The backticks keep a longer key from standing in for a shorter one that it contains.
    EXPECT_NE(keys.find("`" + key + "`"), std::string::npos)
        << "_config key " << key << " is not described in docs/authoring.md";
  }
}

}  // namespace
}  // namespace tsumugi
