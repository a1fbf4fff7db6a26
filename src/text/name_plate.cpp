// The speaker's name plate and the speaker's colour.

#include "text/name_plate.h"

#include "core/system_variables.h"
#include "engine/form.h"
#include "image/masked_draw.h"
#include "text/message_window.h"
#include "text/picture_area.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

constexpr int kPlainPlate = 0;
constexpr int kPicturePlate = 1;
constexpr int kPlainNameX = 4;
constexpr int kPictureNameX = 32;
constexpr int kNameY = 6;
constexpr int kWhite = 0xFFFFFF;
constexpr int kRewindSpeakerColour = 0x00FFFF;

// Entries count from 1, and the first defined one with exactly this name wins; an unlisted name is
// white. In the rewind one fixed colour replaces the configured ones.
int SpeakerColourOf(const TForm1& f, const std::string& name) {
  if (f.saved.screen_mode == kScreenRewind) return kRewindSpeakerColour;
  for (int i = 1; i < kSpeakerCount; ++i) {
    const SpeakerEntry& entry = f.config.NAME[i];
    if (entry.defined && entry.name == name) return entry.colour;
  }
  return kWhite;
}

}  // namespace

void DrawNamePlate(TForm1& f, std::string_view name) {
  NamePlate& p = f.text.plate;
  const int type = f.config.NP_TYPE;
  // Without a plate the speaker's colour is still selected, because callers rely on that whether
  // or not a name is drawn.
  if ((type != kPlainPlate && type != kPicturePlate) || p.plate.empty()) {
    SelectTextColour(f, 0);
    return;
  }
  // Starting from a copy of the background wipes the previous name; otherwise a shorter name would
  // leave the end of a longer one visible.
  p.plate = p.background;
  if (type == kPicturePlate) BlendMaskedStacked(p.plate, 0, 0, p.picture);
  DrawTextString(f, name, type == kPicturePlate ? kPictureNameX : kPlainNameX, p.plate, 0, kNameY);
  // The sum is made in 64 bits, so a large layout offset cannot overflow before it is clamped.
  const int x = ClampCoordinate(static_cast<long long>(f.text.x) + f.config.NP_OFS_X);
  const int y = ClampCoordinate(static_cast<long long>(f.text.y) + f.config.NP_OFS_Y);
  PastePicture(p.plate, f.screens.display, x, y);
  ShowDisplayArea(f, x, y, p.plate.width, p.plate.height);
}

// The colour must be set before DrawNamePlate, which draws in entry 0, the speaker's colour. The
// name also goes into the page, where DrawPageGrid finds it in row 0.
void ShowSpeakerName(TForm1& f, const std::string& name) {
  TextWindow& t = f.text;
  t.saved.speaker = name;
  StoreSpeakerRow(t.saved.page, name);
  t.speaker_colour = SpeakerColourOf(f, name);
  f.vars.S[sys::kSpeakerColour] = t.speaker_colour;
  // The plate is part of the page: a redraw brings it back.
  t.saved.page.page_empty = false;
  DrawNamePlate(f, name);
}

}  // namespace tsumugi
