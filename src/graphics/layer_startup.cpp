// The layer state at start-up: sprite layouts, empty names, the picture presets and the
// export of the composite backgrounds as bitmap files.

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/picture_presets.h"
#include "graphics/scene.h"
#include "graphics/sprite_list.h"
#include "image/bitmap_file.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "script/script_store.h"

namespace tsumugi {
namespace {

constexpr const char* kExportFolder = "BMP";

std::vector<std::string> ReadPresetScript(TForm1& f, const char* name) {
  std::vector<std::string> list;
  if (!LoadScript(f, name, kTargetData)) return list;
  int offset = 0;
  while (offset < f.script.data_size && KeepPresetLine(list, ReadDataLine(f, offset))) {
  }
  return list;
}

// A label becomes a file name only when it stays a plain name inside the export folder.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
}

bool IsLink(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_symlink(path, ec);
}

bool HoldsBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  const auto held = ReadWholeFile(path);
  return held && *held == bytes;
}

// A developer's aid, so only in developer mode; a bitmap is written only when it is missing
// or differs, so that restarts do not fill the disk, and never through a link, which could
// lead out of the game folder.
void ExportCompositeBackgrounds(TForm1& f) {
  const std::vector<std::string> labels = ExportedPresets(f.layers.bgset);
  if (f.developer.DBG_MODE == 0 || labels.empty()) return;
  const std::filesystem::path folder = f.options.game_dir / kExportFolder;
  if (IsLink(folder)) {
    std::fprintf(stderr, "tsumugi: %s is a link; no backgrounds are exported\n", folder.c_str());
    return;
  }
  for (const std::string& label : labels) {
    const std::string file = SjisToUtf8(label);
    if (!IsPlainFileName(file)) continue;
    const std::filesystem::path path = folder / (file + ".bmp");
    if (IsLink(path)) {
      std::fprintf(stderr, "tsumugi: %s is a link; it is left as it is\n", path.c_str());
      continue;
    }
    SetBackground(f, "#" + label);
    const std::vector<std::uint8_t> bytes = EncodeBitmapFile(f.screens.background);
    if (HoldsBytes(path, bytes)) continue;
    if (!WriteFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
      std::fprintf(stderr, "tsumugi: cannot write %s; the background export stops\n", path.c_str());
      return;
    }
  }
}

}  // namespace

void SetDefaultSpriteLayouts(TForm1& f) {
  constexpr int kCentres[10] = {400, 250, 550, 200, 400, 600, 100, 300, 500, 700};
  for (int i = 0; i < 10; ++i) {
    f.vars.S[sys::kSpriteCentres + i] = kCentres[i];
    f.vars.S[sys::kSpriteTops + i] = 0;
  }
}

void InitialiseLayers(TForm1& f) {
  SetDefaultSpriteLayouts(f);
  f.layers.saved.background_name.clear();
  ClearSprites(f);
  f.layers.sprset = ReadPresetScript(f, "_sprset");
  f.layers.bgset = ReadPresetScript(f, "_bgset");
  ExportCompositeBackgrounds(f);
}

}  // namespace tsumugi
