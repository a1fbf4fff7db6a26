/*
 * Builds the list of loose script files and, while `_CONFIG` is missing from it, keeps asking for
 * another folder. An empty root gives an empty list, which also leads to the question.
 */
#include "script/developer_folder.h"

#include <filesystem>

#include "core/text_compare.h"
#include "engine/form.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "settings/developer_settings.h"

namespace tsumugi {

int DeveloperFolder::Find(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (EqualsNoCase(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

DeveloperFolder ListDeveloperFolder(const std::string& root) {
  DeveloperFolder folder;
  folder.root = root;
  if (root.empty()) return folder;
  for (const std::filesystem::path& path : ListFilesWithExtension(root, ".S")) {
    const std::string file = path.filename().string();
    // ".S" is two bytes long.
    const std::string stem = file.substr(0, file.size() - 2);
    // A name that cannot be converted is kept in UTF-8 rather than skipped, so names and paths
    // keep matching indexes.
    folder.names.push_back(Utf8ToSjis(stem).value_or(stem));
    folder.paths.push_back(path.string());
  }
  return folder;
}

DeveloperFolder ScanDeveloperFolder(TForm1& f) {
  for (;;) {
    DeveloperFolder folder = ListDeveloperFolder(f.developer.DBG_SCRIPT_PATH);
    if (folder.Find("_CONFIG") >= 0) return folder;
    const auto chosen = f.platform.ChooseFolder(f.options.game_dir.string());
    if (!chosen) return folder;
    // The next pass scans this setting, so it must change before the loop repeats.
    f.developer.DBG_SCRIPT_PATH = *chosen;
    WriteDeveloperSettings(f.options.config_dir, f.developer);
  }
}

}  // namespace tsumugi
