#pragma once
// The developer script folder: loose ".S" files an author edits, read before the archives in
// developer mode so that a change shows without repacking.

#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

class TForm1;

struct DeveloperFolder {
  std::string root;                // the folder scanned (UTF-8)
  std::vector<std::string> names;  // file names without ".S", Shift-JIS
  std::vector<std::string> paths;  // the files found, in the same order (UTF-8)

  // The entry of a script name compared without regard to case; -1 when the folder lacks it.
  int Find(std::string_view name) const;
};

// Lists the ".S" files under `root` at any depth without following links to folders.
DeveloperFolder ListDeveloperFolder(const std::string& root);

// Lists the ".S" files under DBG_SCRIPT_PATH; while the folder holds no _CONFIG.S the player
// is asked for another folder, until they cancel.
DeveloperFolder ScanDeveloperFolder(TForm1& f);

}  // namespace tsumugi
