#include "text/message_window.h"

#include "shell/form.h"

namespace tsumugi {
namespace {

TextLayout LayoutOf(const TForm1& f) {
  const bool novel = IsNovelMode(f);
  return TextLayout{novel, novel ? f.config.MOJI_MAX2_X : f.config.MOJI_MAX_X};
}

void ShowWindowIfHidden(TForm1& f) {
  if (!f.text.shown) NewPage(f);
}

}  // namespace

bool IsNovelMode(const TForm1& f) { return f.vars.S[160] != 0; }

void ClearPage(TForm1& f) { ClearTextPage(f.text.page); }

void NewPage(TForm1& f) {
  ClearTextPage(f.text.page);
  f.text.speaker_colour = 0xFFFFFF;
  SelectTextColour(f, 0);
  f.text.shown = true;
  if (!IsNovelMode(f)) {
    f.text.window_state = 1;
    f.text.speaker.clear();
  } else {
    f.text.window_state = 2;
  }
}

void PutCharacter(TForm1& f, const char* bytes, int width) {
  ShowWindowIfHidden(f);
  const Placement placement =
      PlaceCharacter(f.text.page, bytes, width, LayoutOf(f), f.script.novel_name);
  if (placement.broke_row) {
    f.vars.S[38] = 1;
  }
}

void ShowSpeakerName(TForm1& f, const std::string& name) {
  f.text.speaker = name;
  StoreSpeakerRow(f.text.page, name);
  int colour = 0xFFFFFF;
  for (int i = 1; i < static_cast<int>(f.config.NAME.size()); ++i) {
    const auto& entry = f.config.NAME[i];
    if (entry.defined && entry.name == name) {
      colour = entry.colour;
      break;
    }
  }
  f.text.speaker_colour = colour;
  f.vars.S[37] = colour;
  SelectTextColour(f, 0);
}

void SelectTextColour(TForm1& f, int index) { f.text.page.colour_index = index & 7; }

void SetWideSpacing(TForm1& f, bool on) { f.text.page.wide = on; }

void DrawRuby(TForm1&, const std::string&) {}

void MoveCursorDown(TForm1& f) { ++f.text.page.row; }

void MoveCursorToNextRow(TForm1& f) {
  f.text.page.column = 0;
  ++f.text.page.row;
}

void EraseClickWait(TForm1&) {}

void RecomposeScreen(TForm1& f) {
  f.screens.display.pixels =
      IsNovelMode(f) && f.text.shown ? f.screens.novel_backdrop.pixels : f.screens.scene.pixels;
}

void AnimateClickWait(TForm1&) {}

}  // namespace tsumugi
