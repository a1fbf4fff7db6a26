/*
 * Keeps one current folder together with the sorted list of its visible subfolders. A successful
 * move ends in MoveTo, which replaces the folder, the list and the problem text together, so the
 * three describe the same place. A move that GoTo refuses changes only the problem text. Paths are
 * tidied before they are stored, which Up() relies on.
 */
#include "platform/folder_browser.h"

#include <algorithm>
#include <system_error>

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

// An error, such as a parent folder that may not be searched, counts as "no folder" instead of
// throwing.
bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Absolute and without "." or ".." parts or a trailing separator, so Up() is a parent_path.
fs::path Tidy(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  fs::path tidy = absolute.lexically_normal();
  // lexically_normal keeps a trailing separator, and the parent_path() of "/a/b/" is only "/a/b".
  // The root "/" has no relative path and stays as it is.
  if (tidy.has_relative_path() && !tidy.has_filename()) tidy = tidy.parent_path();
  return tidy;
}

// Bytes compare unsigned, so names in UTF-8 sort after the ASCII ones.
unsigned char LowerAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

}  // namespace

FolderBrowser::FolderBrowser(const std::string& start_dir_utf8) {
  fs::path start = start_dir_utf8.empty() ? fs::path(".") : fs::path(start_dir_utf8);
  start = Tidy(start);
  while (!IsFolder(start) && start.has_relative_path()) start = start.parent_path();
  if (!IsFolder(start)) start = Tidy(".");
  MoveTo(start);
}

bool FolderBrowser::Enter(const std::string& subfolder) {
  return GoTo((current_ / subfolder).string());
}

void FolderBrowser::Up() {
  if (current_.has_relative_path()) MoveTo(current_.parent_path());
}

bool FolderBrowser::GoTo(const std::string& path_utf8) {
  // An absolute path_utf8 replaces current_ in this join; a relative one, ".." included, is
  // resolved against it.
  const fs::path target = Tidy(current_ / fs::path(path_utf8));
  if (path_utf8.empty() || !IsFolder(target)) {
    problem_ = "フォルダーが見つかりません: " + path_utf8;
    return false;
  }
  MoveTo(target);
  return true;
}

void FolderBrowser::MoveTo(fs::path folder) {
  current_ = std::move(folder);
  subfolders_.clear();
  problem_.clear();
  std::error_code ec;
  fs::directory_iterator it(current_, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    problem_ = "このフォルダーの中は読めません";
    return;
  }
  // Stepped with an error code: a folder that vanishes while being read ends the list.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code type_ec;
    // is_directory follows links, so a link to a folder is listed too; an entry whose type cannot
    // be read is left out.
    if (it->is_directory(type_ec)) subfolders_.push_back(name);
  }
  std::sort(subfolders_.begin(), subfolders_.end(), LessIgnoringCase);
}

}  // namespace tsumugi
