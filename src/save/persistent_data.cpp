/*
 * Carries the game's persistent bits between memory and a fixed-layout file that ends in a
 * checksum. StartPersistentData picks the folder, loads the recollection file and does a first
 * merging write; ShutDownPersistentData does the last one. Both go through WritePersistentData,
 * which reads the file, ORs its bits into those in memory, and stores the result in both places.
 * The same write also saves ten setting variables and the recollection bytes. Errors travel as
 * text, where an empty string means success.
 */
#include "save/persistent_data.h"

#include <algorithm>
#include <array>
#include <iostream>

#include "core/field_io.h"
#include "engine/form.h"
#include "platform/files.h"
#include "save/save_paths.h"
#include "settings/registry_store.h"
#include "settings/settings.h"

namespace tsumugi {
namespace {

// Byte offsets in the file; moving one makes existing files unreadable. picture_changes fills
// bytes 636 to 639, right before the recollection bits, and the checksum covers bytes 0 to 11135.
constexpr std::size_t kSceneFlags = 0;
constexpr std::size_t kPictureSeen = 128;
constexpr std::size_t kPictureChanges = 636;
constexpr std::size_t kRecollection = 640;
constexpr std::size_t kReadMarks = 896;
constexpr std::size_t kChecksum = 11136;

constexpr std::uint32_t kChecksumSeed = 0xFFFFFFFF;

constexpr std::array<const char*, 10> kSettingVariableNames = {
    "GV00", "GV01", "GV02", "GV03", "GV04", "GV05", "GV06", "GV07", "GV08", "GV09"};

// Entry n is the effect of pushing byte n through eight steps of the bit-reversed CRC-32. For n =
// 128, seven shifts bring the bit down to 1 and the eighth step leaves 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// One function serves both directions, so reading and writing cannot disagree on the layout. A new
// field must also be added to the merge and to the two functions that copy bits from and to the
// form.
void SyncPersistent(FieldIo& io, PersistentBits& p) {
  io.Bytes(kSceneFlags, p.scene_flags.bytes);
  io.Bytes(kPictureSeen, p.picture_seen.bytes);
  io.U32(kPictureChanges, p.picture_changes);
  io.Bytes(kRecollection, p.recollection.bytes);
  io.Bytes(kReadMarks, p.read_marks.bytes);
}

template <std::size_t kBits>
void OrInto(BitArray<kBits>& into, const BitArray<kBits>& from) {
  for (std::size_t i = 0; i < into.bytes.size(); ++i) into.bytes[i] |= from.bytes[i];
}

// The view borrows the bytes and carries their length, so zero bytes inside do not cut it short.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string WriteSettingVariables(TForm1& f) {
  std::array<NamedInteger, 10> values;
  for (int n = 0; n < 10; ++n) {
    // The settings in memory follow the variables even when the store below cannot be written.
    f.settings.GV[n] = f.vars.G(n);
    values[n] = NamedInteger{kSettingVariableNames[n], f.vars.G(n)};
  }
  RegistryStore store = OpenSettingsStore(f.options.config_dir, f.config);
  if (store.WriteIntegers(f.config.GAME_ID, values)) return {};
  return "cannot write the setting variables to " + store.file().string();
}

}  // namespace

// CRC-32 without the usual final inversion, so no input gives 0xFFFFFFFF. A single byte 0xFF picks
// table entry 0, which is 0, and gives 0x00FFFFFF.
std::uint32_t PersistentChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t h = kChecksumSeed;
  for (const std::uint8_t b : bytes) h = (h >> 8) ^ kCrcTable[(h ^ b) & 0xFF];
  return h;
}

std::vector<std::uint8_t> EncodePersistentData(const PersistentBits& bits) {
  std::vector<std::uint8_t> file(kPersistentFileSize);
  // SyncPersistent takes its bits writable because it also reads into them, hence the copy.
  PersistentBits copy = bits;
  FieldIo writer = FieldIo::Writer(file);
  SyncPersistent(writer, copy);
  // The fields must be in place before this sum is taken; it leaves out its own four bytes.
  std::uint32_t checksum = PersistentChecksum(std::span(file).first(kChecksum));
  writer.U32(kChecksum, checksum);
  return file;
}

bool PersistentFileIsWhole(std::span<const std::uint8_t> file) {
  if (file.size() != kPersistentFileSize) return false;
  FieldIo reader = FieldIo::Reader(file);
  std::uint32_t stored = 0;
  reader.U32(kChecksum, stored);
  return stored == PersistentChecksum(file.first(kChecksum));
}

// Does not look at the checksum; DecodePersistentData does that first. A failed read gives default
// bits, not a half-filled set.
PersistentBits ReadPersistentBits(std::span<const std::uint8_t> file) {
  PersistentBits bits;
  FieldIo reader = FieldIo::Reader(file);
  SyncPersistent(reader, bits);
  return reader.ok() ? bits : PersistentBits{};
}

std::optional<PersistentBits> DecodePersistentData(std::span<const std::uint8_t> file) {
  if (!PersistentFileIsWhole(file)) return std::nullopt;
  return ReadPersistentBits(file);
}

// A bit set on either side stays set, so merging the same file twice changes nothing more. Without
// take_counter, picture_changes keeps the value in memory.
void MergePersistentBits(PersistentBits& memory, const PersistentBits& file, bool take_counter) {
  OrInto(memory.scene_flags, file.scene_flags);
  OrInto(memory.picture_seen, file.picture_seen);
  OrInto(memory.recollection, file.recollection);
  OrInto(memory.read_marks, file.read_marks);
  if (take_counter) memory.picture_changes |= file.picture_changes;
}

PersistentBits PersistentBitsOf(const TForm1& f) {
  PersistentBits bits;
  bits.scene_flags = f.vars.E;
  bits.picture_seen = f.vars.picture_seen;
  bits.picture_changes = f.layers.picture_changes;
  bits.recollection = f.vars.recollection;
  bits.read_marks = f.vars.read_marks;
  return bits;
}

void SetPersistentBits(TForm1& f, const PersistentBits& bits) {
  f.vars.E = bits.scene_flags;
  f.vars.picture_seen = bits.picture_seen;
  f.layers.picture_changes = bits.picture_changes;
  f.vars.recollection = bits.recollection;
  f.vars.read_marks = bits.read_marks;
}

std::string WritePersistentData(TForm1& f, bool take_counter) {
  const std::filesystem::path path = PersistentFilePath(f);
  PersistentBits memory = PersistentBitsOf(f);
  // A damaged or missing file adds nothing; what memory holds is written over it.
  if (const auto file = ReadWholeFile(path)) {
    if (const auto bits = DecodePersistentData(*file)) {
      MergePersistentBits(memory, *bits, take_counter);
    }
  }
  // The merged bits go back into the game too, so memory and the encoded file hold the same set.
  SetPersistentBits(f, memory);
  std::string error;
  const std::vector<std::uint8_t> encoded = EncodePersistentData(memory);
  WriteFileAtomically(path, AsText(encoded), &error);
  std::string settings_error = WriteSettingVariables(f);
  // A failed write does not stop the later ones; the first error is the one returned.
  if (error.empty()) error = std::move(settings_error);
  std::string recollection_error;
  // Without this test, a recollection file that could not be read at start would be overwritten
  // with the zeroes held in its place.
  if (f.saves.recollection_loaded) {
    WriteFileAtomically(RecollectionFilePath(f), AsText(f.saves.recollection_file),
                        &recollection_error);
  }
  if (error.empty()) error = std::move(recollection_error);
  return error;
}

std::string StartPersistentData(TForm1& f) {
  f.saves.folder = ChooseSaveFolder(f.options.game_dir, f.options.data_dir, f.config.GAME_ID);
  RemoveStaleSaveTemporaries(f);
  f.saves.recollection_file.fill(0);
  const std::filesystem::path recollection = RecollectionFilePath(f);
  std::string error;
  std::error_code ec;
  if (!std::filesystem::exists(recollection, ec)) {
    f.saves.recollection_loaded =
        WriteFileAtomically(recollection, AsText(f.saves.recollection_file), &error);
  } else if (const auto file = ReadWholeFile(recollection)) {
    // A file of another size is damaged and counts as empty slots; the next write mends it.
    if (file->size() == kRecollectionFileSize) {
      std::copy(file->begin(), file->end(), f.saves.recollection_file.begin());
    }
    f.saves.recollection_loaded = true;
  } else {
    error = "cannot read " + recollection.string();
  }
  // Start takes the file's picture_changes in; shutdown passes false, so the value from this run
  // is what gets written.
  std::string merge_error = WritePersistentData(f, true);
  if (error.empty()) error = std::move(merge_error);
  f.saves.persistent_loaded = true;
  return error;
}

void ShutDownPersistentData(TForm1& f) {
  if (!f.saves.persistent_loaded) return;
  // Cleared before the write, so a second call does nothing. The test above also keeps a run that
  // never started its data from writing.
  f.saves.persistent_loaded = false;
  const std::string error = WritePersistentData(f, false);
  // Nobody is left to show a box to.
  if (!error.empty()) std::cerr << "tsumugi: " << error << "\n";
}

}  // namespace tsumugi
