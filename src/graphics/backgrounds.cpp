// Backgrounds and the overlay: pictures, colour fills and the composites of `_bgset`.

#include <algorithm>

#include "engine/form.h"
#include "graphics/picture_presets.h"
#include "graphics/scene.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/unlock_lists.h"

namespace tsumugi {
namespace {

void Fill(Picture& bitmap, std::uint32_t colour) {
  // A fill into a buffer that holds nothing yet covers the screen.
  if (bitmap.empty()) bitmap = Picture(kScreenWidth, kScreenHeight);
  // The casts keep one byte each: 0x102030 is passed as 0x10, 0x20, 0x30.
  FillPicture(bitmap, static_cast<std::uint8_t>(colour >> 16),
              static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour));
}

// True means the preset exists, even if some of its pictures could not be loaded. Parts apply in
// list order: an unplaced one loads straight into the bitmap, a placed one is blended over what is
// there.
bool LoadComposite(TForm1& f, std::string_view name, Picture& bitmap) {
  const auto parts = FindPreset(f.layers.bgset, name);
  if (!parts) return false;
  for (const PresetPart& part : *parts) {
    if (!part.placed) {
      LoadPicture(f.archives, part.picture, bitmap);
      continue;
    }
    Picture piece;
    if (LoadPicture(f.archives, part.picture, piece)) {
      BlendMaskedSideBySide(bitmap, part.dx, part.dy, piece);
    }
  }
  return true;
}

}  // namespace

std::string LayerNameField(std::string_view name, std::size_t length) {
  return std::string(name.substr(0, std::min(name.size(), length)));
}

// Returns whether the picture is missing, the reverse of LoadScriptPicture. An empty name counts
// as missing and leaves the bitmap as it was.
bool LoadBackground(TForm1& f, std::string_view name, Picture& bitmap) {
  if (name.empty()) return true;
  if (name[0] == '#') return !LoadComposite(f, name.substr(1), bitmap);
  if (const auto colour = SolidColourOf(name)) {
    Fill(bitmap, *colour);
    return false;
  }
  return !LoadPicture(f.archives, name, bitmap);
}

void SetBackground(TForm1& f, std::string_view name) {
  // The change is flagged, and the picture noted below, even when loading fails. An empty name is
  // the one miss that is not reported.
  f.layers.background_changed = true;
  const bool missing = LoadBackground(f, name, f.screens.background);
  NotePictureShown(f, name);
  if (!missing || name.empty()) return;
  if (name[0] == '#') {
    ReportMissing(f, "_bgset composite", name.substr(1));
  } else {
    ReportMissing(f, "picture", name);
  }
}

bool LoadScriptPicture(TForm1& f, std::string_view name, Picture& out) {
  if (LoadPicture(f.archives, name, out)) return true;
  if (!name.empty()) ReportMissing(f, "picture", name);
  return false;
}

// An empty name clears the overlay without a report.
bool LoadOverlay(TForm1& f, std::string_view name) {
  if (LoadScriptPicture(f, name, f.screens.overlay)) return true;
  // A missing overlay shows nothing rather than the one before it.
  f.screens.overlay = Picture();
  return false;
}

}  // namespace tsumugi
