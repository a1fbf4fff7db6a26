/*
 * Reads, replaces and lists files, and works out the user's folders from the environment. A write
 * goes through Step one stage at a time: temporary file, data, flush, close, rename, folder flush.
 * The first stage to fail names the error, with errno giving the reason, so errno has to survive
 * the cleanup in between. Replacing a file with backups builds on the same write for both the new
 * text and the newest backup. Temporaries share one name pattern, by which a later sweep
 * recognises those a dead process left behind.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace tsumugi {
namespace {

// A relative value counts as unset. With HOME=/home/u, XDG_CONFIG_HOME=cfg gives /home/u/.config,
// while /cfg is taken as it is.
std::filesystem::path FromEnv(const char* name, const char* home_fallback) {
  const char* value = std::getenv(name);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / home_fallback;
}

// The writer, the probe and RemoveStaleTemporaries must agree on this mark and the length below; a
// change to one alone leaves temporaries that the sweep no longer matches.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6;  // mkstemp's XXXXXX
// The named probe of IsFolderWritable is a temporary of its own, removed with ours.
constexpr std::string_view kProbeTarget = ".tsumugi-probe";

// Empty until a test sets it, and an empty function makes Step run the real call.
std::function<int(WriteStep)>& WriteFault() {
  static std::function<int(WriteStep)> fault;
  return fault;
}

// Each phrase has to read well between "cannot " and the path in Fail's message.
const char* StepName(WriteStep step) {
  switch (step) {
    case WriteStep::kCreate:
      return "create a temporary file beside";
    case WriteStep::kWrite:
      return "write";
    case WriteStep::kSyncFile:
      return "flush to disk";
    case WriteStep::kClose:
      return "close";
    case WriteStep::kRename:
      return "replace";
    case WriteStep::kSyncFolder:
      return "flush the folder of";
  }
  return "write";
}

// Runs one step, or fails it as the test's fault asks; false leaves errno set.
template <typename Call>
bool Step(WriteStep step, Call call) {
  if (const auto& fault = WriteFault()) {
    if (const int injected = fault(step); injected != 0) {
      errno = injected;
      return false;
    }
  }
  return call();
}

// Takes the reason from errno, so call it before anything that may change errno. The result is
// false in every case, which lets callers return it directly.
bool Fail(std::string* error, const std::filesystem::path& path, WriteStep step) {
  if (error != nullptr) {
    *error =
        std::string("cannot ") + StepName(step) + " " + path.string() + ": " + std::strerror(errno);
  }
  return false;
}

// write may take fewer bytes than asked: if 4 of 10 go out, the next turn starts at p + 4 with 6
// left. Empty input succeeds without a write.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

constexpr std::size_t kMaxLinkHops = 40;  // the system's own limit

// The file a chain of links ends at; the path itself when it is no link. A dangling link
// gives the file it would point to, which the write then creates.
std::filesystem::path LinkTarget(std::filesystem::path path) {
  std::error_code ec;
  // The hop limit ends a cycle of links, which would otherwise be followed forever.
  for (std::size_t hop = 0; hop < kMaxLinkHops && std::filesystem::is_symlink(path, ec); ++hop) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    // A relative target is resolved from the link's own folder, not the working directory: /a/b
    // pointing to c gives /a/c.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

bool SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Walks depth first with the root at depth 0, so a max_depth of 0 lists the root's own files only.
// The extension carries its dot and is in capitals. A folder that cannot be opened adds nothing.
void ListInto(const std::filesystem::path& folder, std::string_view extension, int depth,
              const FolderWalkLimits& limits, std::vector<std::filesystem::path>& out) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (out.size() >= limits.max_files) return;
    const std::filesystem::directory_entry& entry = *it;
    // A link to a folder can lead back up the tree.
    const bool link = entry.is_symlink(ec);
    // is_directory follows links, hence the separate link test above; a link to a regular file is
    // still listed.
    if (entry.is_directory(ec)) {
      if (link) continue;
      if (depth < limits.max_depth) ListInto(entry.path(), extension, depth + 1, limits, out);
    } else if (entry.is_regular_file(ec) &&
               UpperAscii(entry.path().extension().string()) == extension) {
      out.push_back(entry.path());
    }
  }
}

}  // namespace

// An empty file gives an empty vector; nothing is returned for a missing file, a non-regular one
// or a failed read. Bytes appended after the size was taken are not read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> result;
  struct stat info {};
  // A folder opens but cannot be read. Sized reads: a byte-wise stream takes a large font file
  // ten times as long.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    bool failed = false;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      failed = n < 0;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);  // a file cut short meanwhile ends where it ends now
    if (!failed) result = std::move(bytes);
  }
  ::close(fd);
  return result;
}

// Gives the whole range or nothing, never a shortened one.
std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::filesystem::path& path,
                                                       std::uint64_t offset, std::uint64_t size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto end = static_cast<std::uint64_t>(in.tellg());
  // Testing the offset first keeps the subtraction from wrapping, and offset + size, which could
  // overflow, is never formed. With 100 bytes, offset 90 and size 20, 20 > 10 refuses.
  if (offset > end || size > end - offset) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!in) return std::nullopt;
  return bytes;
}

bool WriteFileAtomically(const std::filesystem::path& given, std::string_view bytes,
                         std::string* error, AtLink at_link) {
  // Without following the link, the rename below would replace the link itself and leave its
  // target untouched.
  const std::filesystem::path path = at_link == AtLink::kWriteThrough ? LinkTarget(given) : given;
  std::error_code ec;
  // An error here is not reported on its own; creating the temporary then fails and tells why.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  struct stat old {};
  // mkstemp creates files with mode 0600, so the old file's permissions, or 0644 for a new file,
  // have to be put on explicitly.
  const mode_t mode =
      lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777 : 0644;
  // Beside the target, because rename cannot cross file systems.
  std::string temp = path.string() + std::string(kTemporaryMark) + "XXXXXX";
  int fd = -1;
  if (!Step(WriteStep::kCreate, [&] { return (fd = mkstemp(temp.data())) >= 0; })) {
    return Fail(error, path, WriteStep::kCreate);
  }
  WriteStep failed = WriteStep::kWrite;
  bool ok = Step(WriteStep::kWrite, [&] { return WriteAll(fd, bytes) && fchmod(fd, mode) == 0; });
  if (ok) {
    ok = Step(WriteStep::kSyncFile, [&] { return fsync(fd) == 0; });
    if (!ok) failed = WriteStep::kSyncFile;
  }
  // The descriptor is given back whatever happened before.
  const int saved_errno = errno;
  const bool closed = Step(WriteStep::kClose, [&] { return close(fd) == 0; });
  if (!closed) {
    // An earlier failure keeps its place as the reported step.
    if (ok) failed = WriteStep::kClose;
    close(fd);  // an injected failure left it open
  } else if (!ok) {
    errno = saved_errno;
  }
  ok = ok && closed;
  if (ok) {
    // The data is flushed before this point, so the name never comes to stand for contents not yet
    // on disk.
    ok = Step(WriteStep::kRename, [&] { return std::rename(temp.c_str(), path.c_str()) == 0; });
    if (!ok) failed = WriteStep::kRename;
  }
  if (!ok) {
    // unlink may overwrite errno, which Fail still needs.
    const int reason = errno;
    unlink(temp.c_str());
    errno = reason;
    return Fail(error, path, failed);
  }
  // The rename is only lasting once the folder is on disk too.
  if (!Step(WriteStep::kSyncFolder, [&] { return SyncFolder(path.parent_path()); })) {
    // The new contents are already in place here, so false does not mean that the old file
    // survived.
    return Fail(error, path, WriteStep::kSyncFolder);
  }
  return true;
}

void SetWriteFaultForTesting(std::function<int(WriteStep)> fault) {
  WriteFault() = std::move(fault);
}

// Asks `ours` about the bare target name. Nothing here tells a leftover from the temporary of a
// write still running, so call it when none is under way in the folder.
void RemoveStaleTemporaries(const std::filesystem::path& folder,
                            const std::function<bool(std::string_view)>& ours) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const std::size_t mark = name.rfind(kTemporaryMark);
    // "save.dat.tmp-aB3xYz" has its mark at 8 and a length of 8 + 5 + 6 = 19, so it matches with
    // target "save.dat". A mark at 0 leaves no target name.
    if (mark == std::string::npos || mark == 0 ||
        name.size() != mark + kTemporaryMark.size() + kTemporaryRandomLength) {
      continue;
    }
    const std::string_view target = std::string_view(name).substr(0, mark);
    if (!entry.is_regular_file(ec) || (target != kProbeTarget && !ours(target))) continue;
    std::filesystem::remove(entry.path(), ec);
  }
}

bool IsFolderWritable(const std::filesystem::path& folder) {
  // An unnamed file leaves nothing behind even when the process dies here.
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  // These two errors mean that unnamed files are unsupported here, so a named one decides; any
  // other error is the answer.
  if (errno != EOPNOTSUPP && errno != EISDIR) return false;
  std::string probe =
      (folder / (std::string(kProbeTarget) + std::string(kTemporaryMark) + "XXXXXX")).string();
  fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

// The extension is compared as given: ".TTF" finds "a.ttf", but ".ttf" finds nothing. The order is
// whatever the folders yield.
std::vector<std::filesystem::path> ListFilesWithExtension(const std::filesystem::path& root,
                                                          std::string_view upper_extension,
                                                          FolderWalkLimits limits) {
  std::vector<std::filesystem::path> files;
  ListInto(root, upper_extension, 0, limits, files);
  return files;
}

// Returns an empty string on success, otherwise the reason. `backups` runs from newest to oldest;
// for {a, b, c}, c is dropped, b becomes c, a becomes b, and the current file is copied to a.
std::string ReplaceFileKeepingBackups(const std::filesystem::path& path, std::string_view bytes,
                                      const std::vector<std::filesystem::path>& backups) {
  const std::filesystem::path staged = path.string() + ".new";
  std::string error;
  // Staging the new text first means that a full disk is noticed before any backup has moved.
  if (!WriteFileAtomically(staged, bytes, &error)) return error;
  const auto fail = [&](const std::string& reason) {
    unlink(staged.c_str());
    return reason;
  };
  const auto because = [](const std::filesystem::path& what) {
    return "cannot keep the backup " + what.string() + ": " + std::strerror(errno);
  };
  if (!backups.empty()) {
    if (unlink(backups.back().c_str()) != 0 && errno != ENOENT)
      return fail(because(backups.back()));
    // Runs from the oldest end, since the other way round each move would overwrite a backup not
    // yet shifted. A missing one is skipped, as the chain may not be full yet.
    for (std::size_t i = backups.size() - 1; i > 0; --i) {
      if (std::rename(backups[i - 1].c_str(), backups[i].c_str()) != 0 && errno != ENOENT) {
        return fail(because(backups[i - 1]));
      }
    }
    // A copy, not a rename: the file stays in place until the new text replaces it.
    if (const auto old = ReadWholeFile(path)) {
      const std::string_view text(reinterpret_cast<const char*>(old->data()), old->size());
      if (!WriteFileAtomically(backups.front(), text, &error)) return fail(error);
    }
  }
  if (std::rename(staged.c_str(), path.c_str()) != 0) {
    return fail("cannot replace " + path.string() + ": " + std::strerror(errno));
  }
  SyncFolder(path.parent_path());
  return {};
}

std::filesystem::path UserConfigDir() { return FromEnv("XDG_CONFIG_HOME", ".config") / "tsumugi"; }

std::filesystem::path UserDataDir() { return FromEnv("XDG_DATA_HOME", ".local/share") / "tsumugi"; }

// Unlike the two above, an environment value is returned without a "tsumugi" folder added, and the
// fallback folder is created here.
std::filesystem::path UserRuntimeDir() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value != nullptr && value[0] == '/') return value;
  // Not the shared temporary folder, where another user's file of the same name would be in
  // the way: a folder of our own that only we can enter.
  const std::filesystem::path dir = FromEnv("XDG_CACHE_HOME", ".cache") / "tsumugi";
  std::error_code ec;
  std::filesystem::create_directories(dir.parent_path(), ec);
  // mkdir makes a single level, so the parents come first; it is used instead of
  // create_directories because it takes the mode.
  mkdir(dir.c_str(), 0700);
  return dir;
}

}  // namespace tsumugi
