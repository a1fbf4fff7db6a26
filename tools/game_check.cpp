/*
 * Checks a game in stages: its configuration, the archive and scripts it cannot do without, each
 * story script, and last the pictures that the features in use need. The story scripts are checked
 * before the pictures because CheckScript gathers the used features in a FeatureUse, which
 * CheckSystemPictures then reads. DataScripts decides which scripts are tables and not story.
 * CheckGame and StoryScriptCount both rely on it, so a progress total taken from the count matches
 * the number of script_done calls.
 */
#include "game_check.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string_view>

#include "archive/archive_set.h"
#include "core/script_text.h"
#include "image/picture_loader.h"
#include "script/command_table.h"
#include "script_check.h"

namespace tsumugi::tool {
namespace {

// Scripts that the engine's screens read as tables rather than run: `_config`, the presets,
// the tables of @effect and @clickmap, the viewer's lists, the recollection's catalogue, the
// selection trees, the map's lists, the scrolling roll and every script that @roll shows.
std::set<std::string> DataScripts(const GameUnderCheck& game) {
  // Names are in upper case because the map of scripts is keyed that way; a lower-case entry here
  // would match nothing.
  std::set<std::string> names = {"EFFECT",  "MAP",     "VIEW", "SYS_FLASHBAK",
                                 "SELTREE", "MAPCTRL", "SROLL"};
  for (const auto& [name, script] : game.scripts) {
    if (!name.empty() && name[0] == '_') names.insert(name);
    ForEachScriptLine(script.bytes.data(), script.bytes.size(), [&](int, std::string_view line) {
      if (line.empty() || (line[0] != '@' && line[0] != '*')) return true;
      const int index = MatchCommand(line.substr(1));
      // A negative index means the line is no known command. The table's word is compared with its
      // trailing blank, as the table holds it.
      if (index >= 0 &&
          std::string_view(kCommandTable[static_cast<std::size_t>(index)].word) == "roll ") {
        const std::string text(line);
        // The argument is trimmed and put in upper case to match the script keys, so "@roll staff"
        // adds STAFF. A name without a script does no harm, as the set is only asked about scripts
        // that exist.
        names.insert(UpperCaseSjis(std::string(TrimBlanks(CommandArguments(index, text.c_str())))));
      }
      return true;
    });
  }
  return names;
}

void CheckConfiguration(const GameUnderCheck& game, const std::string& where, Findings& findings) {
  const auto config = game.scripts.find("_CONFIG");
  if (config == game.scripts.end()) {
    findings.Warning(where, 0, "no script _config: every layout value is 0");
    return;
  }
  const CheckedScript& script = config->second;
  for (const ConfigFinding& finding :
       ReviewLayoutConfiguration(script.bytes.data(), script.bytes.size())) {
    if (finding.error) {
      findings.Error(script.where, finding.line, finding.message);
    } else {
      findings.Warning(script.where, finding.line, finding.message);
    }
  }
}

// The engine's own pictures: a set that a feature needs, told when any of them is missing.
struct SystemPictures {
  // False drops the whole set from the check, however many of its pictures are missing.
  bool needed;
  bool error;      // the feature cannot be used without them, rather than only looking bare
  bool at_select;  // told at the first @select, where the author will look
  std::initializer_list<const char*> names;
  const char* need;  // what needs them
};

void CheckSystemPictures(const GameUnderCheck& game, const FeatureUse& use,
                         const std::string& where, Findings& findings) {
  const LayoutConfig& c = game.config;
  const auto any_button_on = [&c](int use_value) {
    return std::find(c.qb_use.begin(), c.qb_use.end(), use_value) != c.qb_use.end();
  };
  const bool select = !use.select_script.empty();
  // Each row ties a feature, found in the scripts or switched on in the configuration, to its
  // pictures. With message text and NP_TYPE 1, for instance, sys_np is looked for; with NP_TYPE 0
  // its absence is not mentioned. A new system picture needs a row here.
  const SystemPictures sets[] = {
      {select, true, true, {"sys_sw", "sys_sw2"}, "@select (its choice plates)"},
      {select && use.novel_mode, true, true, {"sys_sww", "sys_sww2"}, "@select in novel mode"},
      {use.text, false, false, {"sys_tw"}, "the message window (its skin)"},
      {use.text && c.NP_TYPE == 1, false, false, {"sys_np"}, "NP_TYPE 1 (the name plate)"},
      {use.text && c.CLICK_WAIT_PAT > 0, false, false, {"sys_clickw"}, "the click-wait mark"},
      {c.PANEL_USE != 0,
       false,
       false,
       {"sys_panel", "sys_panel_y1", "sys_panel_n1", "sys_panel_y2", "sys_panel_n2"},
       "PANEL_USE (the question panel)"},
      {any_button_on(1),
       false,
       false,
       {"sys_qbtn1", "sys_qbtn1_om", "sys_qbtn1_on"},
       "the quick buttons on the message window"},
      {any_button_on(2),
       false,
       false,
       {"sys_qbtn2", "sys_qbtn2_om", "sys_qbtn2_on"},
       "the quick buttons on the screen"},
  };
  for (const SystemPictures& set : sets) {
    if (!set.needed) continue;
    std::string missing;
    for (const char* name : set.names) {
      if (PictureExists(game.archives, name)) continue;
      // Missing names are joined into one finding for the set, such as "sys_sw, sys_sw2", so a
      // feature is reported once and not once a picture.
      missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    if (missing.empty()) continue;
    const std::string message = std::string(set.need) + " needs the picture(s) " + missing +
                                ", which no picture archive holds";
    const std::string& at = set.at_select ? use.select_script : where;
    const int line = set.at_select ? use.select_line : 0;
    if (set.error) {
      findings.Error(at, line, message);
    } else {
      findings.Warning(at, line, message);
    }
  }
  // An empty first entry of CFG_GRA switches this check off altogether; later empty entries are
  // just skipped.
  if (use.config_screen && !c.CFG_GRA[0].empty()) {
    for (const std::string& name : c.CFG_GRA) {
      if (!name.empty() && !PictureExists(game.archives, name)) {
        findings.Warning(where, 0, "@config needs the picture " + name + " (CFG_GRA)");
      }
    }
  }
}

}  // namespace

std::size_t StoryScriptCount(const GameUnderCheck& game) {
  return static_cast<std::size_t>(std::count_if(
      game.scripts.begin(), game.scripts.end(),
      [data = DataScripts(game)](const auto& entry) { return data.count(entry.first) == 0; }));
}

void CheckGame(const GameUnderCheck& game, const std::string& where,
               const std::function<void()>& script_done, Findings& findings) {
  CheckConfiguration(game, where, findings);
  // The archive is reported missing only when media was read; for sources checked without a game
  // folder nothing is known about it.
  if (game.has_media && !HasPictureArchive(game.archives)) {
    findings.Error(where, 0, "kv_gra.kvl is missing or damaged: the game does not start");
  }
  if (game.scripts.count("MAIN") == 0) {
    findings.Error(where, 0, "no script main: the game has nothing to start");
  }
  if (game.scripts.count("STITLE") == 0) {
    findings.Warning(where, 0, "no script STITLE: returning to the title shows nothing");
  }
  FeatureUse use;
  // Has to look at all scripts before the loop starts, because a @roll in a later script can turn
  // an earlier one into a table.
  const std::set<std::string> data_scripts = DataScripts(game);
  for (const auto& [name, script] : game.scripts) {
    if (data_scripts.count(name) != 0) continue;
    CheckScript(game, script, use, findings);
    // Not called for the skipped data scripts, so the calls add up to StoryScriptCount.
    script_done();
  }
  if (game.has_media) CheckSystemPictures(game, use, where, findings);
}

}  // namespace tsumugi::tool
