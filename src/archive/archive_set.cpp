#include "archive/archive_set.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>

namespace tsumugi {
namespace {

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// Game folders copied from other systems often carry upper-case file names (KV_GRA.KVL); the
// exact name wins, otherwise the first entry of the folder that differs only in case.
std::filesystem::path FindFile(const std::filesystem::path& path) {
  if (IsFile(path)) return path;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string wanted = path.filename().string();
  std::error_code error;
  std::filesystem::path found;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path candidate = it->path();
    if (EqualsIgnoringAsciiCase(candidate.filename().string(), wanted) && IsFile(candidate) &&
        (found.empty() || candidate < found)) {
      found = candidate;  // the smallest name, so the choice does not depend on folder order
    }
  }
  return found;
}

// An archive whose index cannot be read counts as missing: an empty index with an empty path.
ArchiveIndex ReadUsableIndex(const std::filesystem::path& path, IndexLayout layout) {
  std::string damage;
  ArchiveIndex index = ReadArchiveIndex(path, layout, &damage);
  return damage.empty() ? index : ArchiveIndex{};
}

bool SecondaryDirIsSet(const std::string& secondary_dir) {
  return !secondary_dir.empty() && secondary_dir != "NULL";
}

// Opens one media archive slot: the game folder first and, for a slot that belongs to the game,
// the secondary directory text followed directly by the file name.
ArchiveIndex LoadMediaSlot(const std::filesystem::path& game_dir, const std::string& file_name,
                           bool belongs_to_game, const std::string& secondary_dir) {
  std::filesystem::path path = FindFile(game_dir / file_name);
  if (path.empty() && belongs_to_game && SecondaryDirIsSet(secondary_dir)) {
    path = FindFile(game_dir / (secondary_dir + file_name));
  }
  if (path.empty()) return ArchiveIndex{};
  return ReadUsableIndex(path, IndexLayout::kB);
}

// Loads every slot of one kind; slot k belongs to the game when k < `belonging`.
template <std::size_t kSlots, typename FileName>
void LoadSlots(std::array<ArchiveIndex, kSlots>& slots, FileName file_name, int belonging,
               const std::filesystem::path& game_dir, const std::string& secondary_dir) {
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    const int k = static_cast<int>(slot);
    slots[slot] = LoadMediaSlot(game_dir, file_name(k), k < belonging, secondary_dir);
  }
}

// "kv_gra.kvl", "kv_gra2.kvl": the first slot of some kinds carries no number.
std::string NumberedName(const char* stem, int number) {
  return std::string(stem) + (number > 0 ? std::to_string(number) : "") + ".kvl";
}

}  // namespace

void LoadScriptArchiveIndexes(ArchiveSet& set, const std::filesystem::path& game_dir) {
  set.data = ArchiveIndex{};
  set.data2 = ArchiveIndex{};
  // The two are independent: a missing kv_data.kvl stops the game, not the reading of data2.
  const std::filesystem::path data = FindFile(game_dir / "kv_data.kvl");
  if (!data.empty()) set.data = ReadUsableIndex(data, IndexLayout::kA);
  const std::filesystem::path data2 = FindFile(game_dir / "kv_data2.kvl");
  if (!data2.empty()) set.data2 = ReadUsableIndex(data2, IndexLayout::kA);
}

void LoadMediaArchiveIndexes(ArchiveSet& set, const std::filesystem::path& game_dir,
                             const ArchiveCounts& counts, const std::string& secondary_dir,
                             bool secondary_is_cdrom) {
  auto gra = [](int slot) { return NumberedName("kv_gra", slot == 0 ? 0 : slot + 1); };
  LoadSlots(set.gra, gra, counts.gra, game_dir, secondary_dir);
  set.gjp = LoadMediaSlot(game_dir, "kv_gjp.kvl", counts.gjp != 0, secondary_dir);
  LoadSlots(
      set.wav, [](int slot) { return NumberedName("kv_wav", slot + 1); }, counts.wav, game_dir,
      secondary_dir);
  LoadSlots(
      set.se, [](int slot) { return "kv_se" + std::to_string(slot) + ".kvl"; }, counts.se, game_dir,
      secondary_dir);
  // Ogg clips are only looked for on a secondary disc, never in another folder.
  LoadSlots(
      set.ogg, [](int slot) { return NumberedName("kv_ogg", slot + 1); },
      secondary_is_cdrom ? counts.ogg : 0, game_dir, secondary_dir);
  set.bgm = LoadMediaSlot(game_dir, "kv_bgm.kvl", true, secondary_dir);
  auto anim = [](int slot) { return NumberedName("kv_anim", slot == 0 ? 0 : slot + 1); };
  LoadSlots(set.anim, anim, counts.anim, game_dir, secondary_dir);
}

bool HasPictureArchive(const ArchiveSet& set) {
  return !set.gra[0].path.empty() && IsFile(set.gra[0].path);
}

std::int64_t ReadScriptMember(const ArchiveSet& set, std::string_view name, std::uint8_t* buffer,
                              std::size_t capacity) {
  const ArchiveIndex* archive = &set.data2;
  int position = FindMember(set.data2, name);
  if (position < 0) {
    archive = &set.data;
    position = FindMember(set.data, name);
  }
  if (position < 0) return -1;
  const auto i = static_cast<std::size_t>(position);
  if (i >= archive->sizes.size() || archive->sizes[i] < 0 ||
      static_cast<std::uint64_t>(archive->sizes[i]) > capacity) {
    return -1;
  }
  std::optional<std::vector<std::uint8_t>> bytes = ReadMember(*archive, position);
  if (!bytes || bytes->size() > capacity) return -1;
  if (!bytes->empty()) std::memcpy(buffer, bytes->data(), bytes->size());
  NegateBytes(buffer, bytes->size());
  return static_cast<std::int64_t>(bytes->size());
}

}  // namespace tsumugi
