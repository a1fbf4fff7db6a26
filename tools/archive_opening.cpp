/*
 * Settles an archive's index layout by trial. The first guess comes from the caller or from the
 * file name, and the other layout is read only when an unforced guess reports damage. Each attempt
 * overwrites the caller's index and layout, so after a failure they hold the last attempt and only
 * the error is of use.
 */
#include "archive_opening.h"

namespace tsumugi::tool {
namespace {

bool NamedLikeScriptArchive(const std::filesystem::path& path) {
  // Position 0 makes this a test of the start of the name: "kv_data2.kvl" matches,
  // "old_kv_data.kvl" does not.
  return UpperCaseSjis(path.filename().string()).rfind("KV_DATA", 0) == 0;
}

}  // namespace

std::optional<IndexLayout> ParseLayout(const std::string& text) {
  if (text == "a" || text == "A") return IndexLayout::kA;
  if (text == "b" || text == "B") return IndexLayout::kB;
  return std::nullopt;
}

char LayoutLetter(IndexLayout layout) { return layout == IndexLayout::kA ? 'A' : 'B'; }

bool OpenArchive(const std::filesystem::path& path, std::optional<IndexLayout> forced,
                 ArchiveIndex& index, IndexLayout& layout, std::string& error) {
  const std::string where = path.string() + ": ";
  const IndexLayout first =
      forced.value_or(NamedLikeScriptArchive(path) ? IndexLayout::kA : IndexLayout::kB);
  std::string damage;
  index = ReadArchiveIndex(path, first, &damage);
  layout = first;
  // An index without a path ends the search here, with no try at the other layout.
  if (index.path.empty()) {
    error = where + damage;
    return false;
  }
  if (damage.empty()) return true;
  if (forced) {
    error = where + damage;
    return false;
  }

  const IndexLayout second = first == IndexLayout::kA ? IndexLayout::kB : IndexLayout::kA;
  std::string second_damage;
  index = ReadArchiveIndex(path, second, &second_damage);
  layout = second;
  if (second_damage.empty()) return true;
  // Gives the first guess's damage, as the likelier layout.
  error = where + damage + " (read as layout " + LayoutLetter(first) +
          "; it does not read as layout " + LayoutLetter(second) + " either)";
  return false;
}

}  // namespace tsumugi::tool
