#pragma once
// File helpers shared by every area: whole-file reads and crash-safe writes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// Reads `size` bytes at `offset`; nothing when the file is shorter or cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::filesystem::path& path,
                                                       std::uint64_t offset, std::uint64_t size);

enum class AtLink : std::uint8_t {
  kReplace,       // a link at the path is replaced by the new file
  kWriteThrough,  // the file the link points to is replaced, and the link stays
};

// Writes through a temporary file in the same folder ("NAME.tmp-XXXXXX"), fsyncs it, renames
// it over the old file and fsyncs the folder, so a crash leaves either the old file or the new
// one. The file keeps the permissions of the one it replaces; a new one gets 644. Creates
// missing parent folders. On failure the temporary file is removed and `error` (when given)
// names the step and the system's reason.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr, AtLink at_link = AtLink::kReplace);

// The steps of an atomic write, in order.
enum class WriteStep { kCreate, kWrite, kSyncFile, kClose, kRename, kSyncFolder };
// For tests: `fault` is asked before each step and makes it fail with the errno it returns
// (0 lets the step run). An empty function ends the injection.
void SetWriteFaultForTesting(std::function<int(WriteStep)> fault);

// Removes what atomic writes interrupted by a crash left in `folder`: the temporary files of
// the targets whose file name `ours` accepts (and those of IsFolderWritable).
void RemoveStaleTemporaries(const std::filesystem::path& folder,
                            const std::function<bool(std::string_view)>& ours);

// Whether a file can be created in `folder` (tried, not guessed from the permission bits).
bool IsFolderWritable(const std::filesystem::path& folder);

// How far a folder walk may go: links to folders are never followed, so only a deep or huge
// tree can make it long.
struct FolderWalkLimits {
  int max_depth = 16;             // folders below the root
  std::size_t max_files = 10000;  // files listed
};

// The regular files under `root` (depth first, in the order the folder lists them) whose
// extension, with ASCII letters upper-cased, is `upper_extension` (".S").
std::vector<std::filesystem::path> ListFilesWithExtension(const std::filesystem::path& root,
                                                          std::string_view upper_extension,
                                                          FolderWalkLimits limits = {});

// Replaces `path` by `bytes` keeping older versions: the new text is first written and synced
// beside it ("NAME.new"); then backups[n-1] is dropped, backups[i] moves to backups[i+1], the
// current file is copied to backups[0], and the new text is renamed into place. When any step
// fails the file keeps its old contents, nothing new is left behind and the reason is
// returned; empty on success.
std::string ReplaceFileKeepingBackups(const std::filesystem::path& path, std::string_view bytes,
                                      const std::vector<std::filesystem::path>& backups);

// $XDG_CONFIG_HOME/tsumugi, $XDG_DATA_HOME/tsumugi (with the usual fall-backs) and
// $XDG_RUNTIME_DIR; without the last, $XDG_CACHE_HOME/tsumugi (or ~/.cache/tsumugi), made
// with mode 700 when missing.
std::filesystem::path UserConfigDir();
std::filesystem::path UserDataDir();
std::filesystem::path UserRuntimeDir();

}  // namespace tsumugi
