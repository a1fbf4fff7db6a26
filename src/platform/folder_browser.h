#pragma once
// The navigation behind the folder chooser: where it is, which subfolders it lists, and how
// it moves. Kept apart from the drawing so it can be checked without a window.

#include <filesystem>
#include <string>
#include <vector>

namespace tsumugi {

class FolderBrowser {
 public:
  // Starts at `start_dir`, or at its nearest existing parent, or at the current folder.
  explicit FolderBrowser(const std::string& start_dir_utf8);

  const std::filesystem::path& Current() const { return current_; }
  // Visible subfolders of Current(), sorted ignoring ASCII case; hidden ones are left out.
  const std::vector<std::string>& Subfolders() const { return subfolders_; }
  // Why the last move failed or the folder could not be listed; empty when all is well.
  const std::string& Problem() const { return problem_; }

  bool Enter(const std::string& subfolder);
  void Up();
  // Moves to a typed path (relative ones from Current()); stays put when it is no folder.
  bool GoTo(const std::string& path_utf8);

 private:
  void MoveTo(std::filesystem::path folder);

  std::filesystem::path current_;
  std::vector<std::string> subfolders_;
  std::string problem_;
};

}  // namespace tsumugi
