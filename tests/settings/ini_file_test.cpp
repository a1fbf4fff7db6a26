/*
 * Checks an INI reader and writer that has to leave alone what it does not understand. Parse()
 * keeps the lines in order, Set() and Remove() change single entries, and Serialize() gives the
 * text back, so most tests compare whole texts. Values and names that would break the line format
 * are written in an escaped form and must be found again under the name they were set with.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tsumugi {
namespace {

TEST(IniFile, RewriteKeepsEverythingItDoesNotKnow) {
  const std::string original =
      "stray line before any section\n"
      "; a comment\n"
      "[Other Game] ; text after a header\n"
      "Vol1=-500\n"
      "\n"
      "[game]\n"
      "  Vol1 = -1000  \n"
      "no equals sign here\n"
      "\x01\xFF\xFE binary=junk\n"
      "# another comment\n"
      "[unterminated header\n"
      "CV1=1\n";
  IniFile ini = IniFile::Parse(original);
  // The line "[unterminated header" is no section header, so CV1 below it still belongs to [game]
  // and is changed in place.
  ini.Set("game", "CV1", "0");
  std::string expected = original;
  expected.replace(expected.find("CV1=1"), 5, "CV1=0");
  EXPECT_EQ(ini.Serialize(), expected);
  EXPECT_EQ(ini.Find("game", "Vol1"), "-1000");
  EXPECT_EQ(ini.Find("Other Game", "Vol1"), "-500");
}

TEST(IniFile, NewValuesAndSectionsAreAppended) {
  IniFile ini = IniFile::Parse("[a]\nx=1\n\n[b]\ny=2\n");
  ini.Set("a", "z", "3");
  ini.Set("c", "w", "4");
  // The new entry goes after the last one of its section, before the blank line, so the gap
  // between sections stays. A new section goes at the end of the file.
  EXPECT_EQ(ini.Serialize(), "[a]\nx=1\nz=3\n\n[b]\ny=2\n[c]\nw=4\n");
}

TEST(IniFile, NamesCompareWithoutCaseAndTheFirstWins) {
  IniFile ini = IniFile::Parse("[Game]\nbgm_ena=0\nBGM_ENA=5\n");
  EXPECT_EQ(ini.Find("GAME", "Bgm_Ena"), "0");
  ini.Set("game", "BGM_ENA", "1");
  // Only the first of the two equal names is changed, and it takes the spelling given to Set().
  // Remove() below deletes both, since otherwise the second would come into force with its old
  // value.
  EXPECT_EQ(ini.Serialize(), "[Game]\nBGM_ENA=1\nBGM_ENA=5\n");
  ini.Remove("game", "bgm_ena");
  EXPECT_EQ(ini.Serialize(), "[Game]\n");
  EXPECT_FALSE(ini.Find("game", "BGM_ENA").has_value());
  EXPECT_FALSE(ini.Find("nowhere", "BGM_ENA").has_value());
}

TEST(IniFile, ByteOrderMarksAreDroppedAndLineEndsKept) {
  IniFile ini = IniFile::Parse("\xEF\xBB\xBF\xEF\xBB\xBF[s]\r\nname=value\r\r\nraw\r\r\n");
  EXPECT_EQ(ini.Find("s", "name"), "value");
  // A second rewrite gives the same text as the first.
  EXPECT_EQ(ini.Serialize(), "[s]\r\nname=value\r\r\nraw\r\r\n");
  EXPECT_EQ(IniFile::Parse(ini.Serialize()).Serialize(), ini.Serialize());
  // Changed and new lines and sections end as the file's first line does.
  ini.Set("s", "name", "new");
  ini.Set("s", "added", "1");
  ini.Set("t", "x", "2");
  EXPECT_EQ(ini.Serialize(), "[s]\r\nname=new\r\r\nraw\r\r\nadded=1\r\n[t]\r\nx=2\r\n");
}

TEST(IniFile, EveryValueReadsBackAsWritten) {
  const std::string values[] = {
      "",
      "plain",
      " leading",
      "trailing ",
      "\"quoted\"",
      "\"",
      "a\nb",
      "a\r\nb",
      "tab\t",
      "\x01\x7F",
      "\\n",
      "C:\\Games\\",
      "x=y=z",
      "; not a comment",
      "[not a section]",
      "\xE6\x97\xA5\xE6\x9C\xAC",
  };
  for (const std::string& value : values) {
    IniFile ini;
    ini.Set("s", "v", value);
    const std::string text = ini.Serialize();
    // A second object parses the text, so the value has to survive in the written form alone.
    EXPECT_EQ(IniFile::Parse(text).Find("s", "v"), value) << text;
    // Every value stays on its own line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  }
}

TEST(IniFile, PlainValuesAreWrittenUnquoted) {
  // Other programs that write these files expect the registry's plain text.
  IniFile ini;
  ini.Set("game", "CDDir", "D:\\Data\\");
  ini.Set("game", "PlayerName", "\"x");
  // Backslashes alone need no quotes. A value that starts with a quote is itself quoted and
  // escaped, so that reading does not take its first character for an opening quote.
  EXPECT_EQ(ini.Serialize(), "[game]\nCDDir=D:\\Data\\\nPlayerName=\"\\\"x\"\n");
}

TEST(IniFile, NamesThatCannotBeWrittenAsGivenStillFindTheirValue) {
  IniFile ini;
  ini.Set("sec\ntion", "na=me", "1");
  ini.Set(" sec\ntion ", "[name", "2");
  const std::string text = ini.Serialize();
  // Three lines are one header and two entries: the blanks around the second section name do not
  // count, so both calls reach the same section.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  const IniFile back = IniFile::Parse(text);
  EXPECT_EQ(back.Find("sec\ntion", "na=me"), "1");
  EXPECT_EQ(back.Find("sec\ntion", "[name"), "2");
}

}  // namespace
}  // namespace tsumugi
