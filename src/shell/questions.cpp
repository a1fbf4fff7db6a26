/*
 * Draws yes/no questions and a fading banner over the game, carries out the answer, returns to the
 * title and switches the screen mode. AskQuestion locks the menus, draws a panel or a darkened
 * band, and sets question_state last; QuestionHover then relights the answers until QuestionClick
 * puts back the kept pixels and acts. These three share the pictures in f.ui.question, which are
 * valid only while question_state is nonzero. ShowBanner and SwitchToScreenMode wait in place
 * instead, each holding a guard until it is done.
 */
#include "shell/questions.h"

#include <algorithm>
#include <string>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "extras/recollection.h"
#include "extras/selection_tree.h"
#include "graphics/background_animation.h"
#include "graphics/blend.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "platform/encoding.h"
#include "save/save_game.h"
#include "script/choices.h"
#include "script/flow_commands.h"
#include "script/script_store.h"
#include "settings/registry_store.h"
#include "shell/frame_loop.h"
#include "shell/full_screen.h"
#include "shell/menus.h"
#include "sound/sound_engine.h"
#include "text/glyph_renderer.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr int kBandTop = 150;
constexpr int kBandHeight = 88;
constexpr int kBandEdgeRows = 16;
// This and kAnswerY count from the top of the band, so はい starts at screen row 150 + 44 = 194. The
// band starts at column 0, so kYesX and kNoX are screen columns as they stand.
constexpr int kBandTextY = 12;
constexpr int kAnswerY = 44;
constexpr int kYesX = 300;
constexpr int kNoX = 390;
constexpr int kYesWidth = 70;
constexpr int kYesHeight = 30;
constexpr int kPanelTextPitch = 13;
constexpr int kPanelTextY = 30;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr int kGrey = 7;  // palette entries
constexpr int kYellow = 4;

constexpr int kBannerTop = 214;
constexpr int kBannerHeight = 52;
constexpr int kBannerEdgeRows = 8;
constexpr int kBannerStep = 16;
constexpr int kBannerSlotMs = 20;

constexpr int kSettleMs = 100;

std::string Sjis(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(std::string()); }

// Draws centred text in a colour outside the palette through the speaker's entry.
void DrawCentredInColour(TForm1& f, std::string_view sjis, int x, Picture& picture,
                         std::uint32_t colour, int y) {
  const int speaker = f.text.speaker_colour;
  f.text.speaker_colour = static_cast<int>(colour);
  DrawTextCentred(f, sjis, x, picture, 0, y);
  // The speaker's own colour goes back before SelectTextColour runs, so that later text does not
  // inherit the borrowed one.
  f.text.speaker_colour = speaker;
  SelectTextColour(f, 0);
}

// DrawTextString puts the first byte one pitch to the right of x.
void DrawAnswer(TForm1& f, const char* utf8, int x, Picture& picture, int colour_index, int y) {
  DrawTextString(f, Sjis(utf8), x - f.config.TX_PITCH_X, picture, colour_index, y);
  SelectTextColour(f, 0);
}

Picture Cut(const Picture& from, int x, int y, int width, int height) {
  Picture cut(std::max(width, 0), std::max(height, 0));
  CopyArea(from, PixelRect{x, y, width, height}, cut, 0, 0);
  return cut;
}

void Place(TForm1& f, const Picture& picture, int x, int y) {
  CopyArea(picture, PixelRect{0, 0, picture.width, picture.height}, f.PB, x, y);
  InvalidateScreen(f, PixelRect{x, y, picture.width, picture.height});
}

// Starts again from q.clean each time, so no earlier answer colour shows through. いいえ is lit
// whenever the pointer is not on はい, which matches QuestionClick, where any click away from はい
// means no.
void DrawBandAnswers(TForm1& f) {
  QuestionPictures& q = f.ui.question;
  q.work = q.clean;
  const bool yes = q.hovered == 1;
  DrawAnswer(f, "はい", kYesX, q.work, yes ? kYellow : kGrey, kAnswerY);
  DrawAnswer(f, "いいえ", kNoX, q.work, yes ? kGrey : kYellow, kAnswerY);
}

// Three pictures are kept: q.kept is the untouched screen for restoring, q.clean adds the
// darkening and the question, and q.work adds the answers in their current colours.
void AskWithBand(TForm1& f, const std::string& text) {
  QuestionPictures& q = f.ui.question;
  q.panel = false;
  q.x = 0;
  q.y = kBandTop;
  q.kept = Cut(f.screens.display, 0, kBandTop, kScreenWidth, kBandHeight);
  q.clean = q.kept;
  for (int r = 0; r < kBandHeight; ++r) {
    const int from_edge = std::min(r, kBandHeight - 1 - r);
    // The brightness kept falls from 255 in the outermost row by 12 a row, to 75 in row 15, and is
    // 63 from row 16 inwards. Row 87 mirrors row 0, so both edges fade into the game picture.
    const int keep = from_edge < kBandEdgeRows ? 255 - 12 * from_edge : 63;
    ScaleBrightness(q.clean.Row(r), q.clean.Row(r), static_cast<std::size_t>(q.clean.stride), keep);
  }
  DrawCentredInColour(f, text, kScreenWidth / 2, q.clean, kWhite, kBandTextY);
  DrawBandAnswers(f);
  CopyArea(q.work, PixelRect{0, 0, q.work.width, q.work.height}, f.screens.display, 0, kBandTop);
  Place(f, q.work, q.x, q.y);
}

struct PanelPictures {
  Picture panel, yes, no, yes_lit, no_lit;
};

bool LoadPanelPictures(TForm1& f, PanelPictures& p) {
  // Stops at the first picture that fails to load. AskQuestion then uses the band, so a panel is
  // never drawn with parts missing.
  return LoadPicture(f.archives, "sys_panel", p.panel) &&
         LoadPicture(f.archives, "sys_panel_y1", p.yes) &&
         LoadPicture(f.archives, "sys_panel_n1", p.no) &&
         LoadPicture(f.archives, "sys_panel_y2", p.yes_lit) &&
         LoadPicture(f.archives, "sys_panel_n2", p.no_lit);
}

void AskWithPanel(TForm1& f, const std::string& text, const PanelPictures& p) {
  QuestionPictures& q = f.ui.question;
  q.panel = true;
  q.x = f.config.PANEL_BASE[0];
  q.y = f.config.PANEL_BASE[1];
  q.yes_x = f.config.PANEL_YES[0];
  q.yes_y = f.config.PANEL_YES[1];
  q.no_x = f.config.PANEL_NO[0];
  q.no_y = f.config.PANEL_NO[1];
  const int width = p.panel.width;
  // The stacked pictures hold two halves one above the other, so a file 200 rows high covers 100
  // rows of the screen.
  const int height = p.panel.height / 2;
  q.kept = Cut(f.screens.display, q.x, q.y, width, height);
  q.work = q.kept;
  BlendMaskedStacked(q.work, 0, 0, p.panel);
  DrawTextCentredPitch(f, text, width / 2 - 10, kPanelTextPitch, q.work, 0, kPanelTextY);
  SelectTextColour(f, 0);
  // The lit buttons are built on a cut of the panel taken before the unlit ones are blended in
  // below. In the other order the unlit button would show through the lit one.
  q.yes_button = Cut(q.work, q.yes_x, q.yes_y, p.yes_lit.width, p.yes_lit.height / 2);
  BlendMaskedStacked(q.yes_button, 0, 0, p.yes_lit);
  q.no_button = Cut(q.work, q.no_x, q.no_y, p.no_lit.width, p.no_lit.height / 2);
  BlendMaskedStacked(q.no_button, 0, 0, p.no_lit);
  BlendMaskedStacked(q.work, q.yes_x, q.yes_y, p.yes);
  BlendMaskedStacked(q.work, q.no_x, q.no_y, p.no);
  CopyArea(q.work, PixelRect{0, 0, q.work.width, q.work.height}, f.screens.display, q.x, q.y);
  Place(f, q.work, q.x, q.y);
}

bool Inside(int x, int y, int left, int top, const Picture& box) {
  return x >= left && x < left + box.width && y >= top && y < top + box.height;
}

void ShowForMs(TForm1& f, int ms) {
  const std::uint32_t until =
      f.platform.Milliseconds() + static_cast<std::uint32_t>(std::max(ms, 0));
  RestartFrameClock(f);
  // The signed difference keeps working when the millisecond counter wraps: with until at 5 and
  // the clock at 0xFFFFFFFB it gives 10. Closing the game ends the wait early.
  while (static_cast<std::int32_t>(until - f.platform.Milliseconds()) > 0 && !f.closed) {
    WaitFrameSlot(f, kBannerSlotMs);
  }
}

void ShowBand(TForm1& f, const Picture& band) { Place(f, band, 0, kBannerTop); }

}  // namespace

// Must not be called while a question is open, which the menu and quick button callers check
// first. A second call would cut q.kept from a screen that already shows the first question.
void AskQuestion(TForm1& f, std::string_view text_utf8, int action) {
  f.guards.menu_lock = true;
  UpdateMenus(f);
  const std::string text = Sjis(text_utf8);
  PanelPictures pictures;
  if (f.config.PANEL_USE != 0 && LoadPanelPictures(f, pictures)) {
    AskWithPanel(f, text, pictures);
  } else {
    AskWithBand(f, text);
  }
  f.ui.question.hovered = 0;
  f.ui.question_state = action;
}

void QuestionHover(TForm1& f, int x, int y) {
  QuestionPictures& q = f.ui.question;
  if (f.ui.question_state == 0) return;
  int hovered = 0;
  if (q.panel) {
    if (Inside(x, y, q.x + q.yes_x, q.y + q.yes_y, q.yes_button)) {
      hovered = 1;
    } else if (Inside(x, y, q.x + q.no_x, q.y + q.no_y, q.no_button)) {
      hovered = 2;
    }
  } else if (x >= kYesX && x < kYesX + kYesWidth && y >= kBandTop + kAnswerY &&
             y < kBandTop + kAnswerY + kYesHeight) {
    hovered = 1;
  }
  if (hovered == q.hovered) return;
  q.hovered = hovered;
  if (!q.panel) {
    DrawBandAnswers(f);
    Place(f, q.work, q.x, q.y);
    return;
  }
  // Redrawing the whole panel puts out the button lit before; the newly hovered one then goes on
  // top.
  Place(f, q.work, q.x, q.y);
  if (hovered == 1) Place(f, q.yes_button, q.x + q.yes_x, q.y + q.yes_y);
  if (hovered == 2) Place(f, q.no_button, q.x + q.no_x, q.y + q.no_y);
}

void QuestionClick(TForm1& f, MouseButton button) {
  QuestionPictures& q = f.ui.question;
  // The action and the answer are read first, because the picture state and question_state are
  // both cleared before the action runs.
  const int action = f.ui.question_state;
  const bool yes = button == MouseButton::kLeft && q.hovered == 1;
  CopyArea(q.kept, PixelRect{0, 0, q.kept.width, q.kept.height}, f.screens.display, q.x, q.y);
  Place(f, q.kept, q.x, q.y);
  q = QuestionPictures{};
  f.guards.menu_lock = false;
  UpdateMenus(f);
  // Cleared before the switch so that the action starts with no question open and the menus
  // unlocked.
  f.ui.question_state = kQuestionNone;
  if (!yes) return;
  switch (action) {
    case kQuestionQuickLoad:
      QuickLoad(f);
      break;
    case kQuestionReturnToTitle:
      ReturnToTitle(f);
      break;
    case kQuestionEndReplay:
      EndReplay(f, ReplayEnd::kEndReplay);
      break;
    default:
      break;
  }
}

void ShowBanner(TForm1& f, std::string_view text_utf8, int ms) {
  f.guards.menu_lock = true;
  UpdateMenus(f);
  // a becomes the finished banner and b stays the untouched screen. c first holds the flat tint
  // and is then overwritten with each frame of the fades.
  Picture a = Cut(f.PB, 0, kBannerTop, kScreenWidth, kBannerHeight);
  const Picture b = a;
  Picture c(kScreenWidth, kBannerHeight);
  for (int y = 0; y < c.height; ++y) {
    std::uint8_t* row = c.Row(y);
    for (int x = 0; x < c.width; ++x) {
      row[x * 3] = 128;
      row[x * 3 + 1] = 64;
      row[x * 3 + 2] = 0;
    }
  }
  for (int r = 0; r < kBannerHeight; ++r) {
    const int from_edge = std::min(r, kBannerHeight - 1 - r);
    // The tint's weight rises from 0 in the edge row by 20 a row, to 140 in row 7, and is 160
    // further in.
    const int weight = from_edge < kBannerEdgeRows ? 20 * from_edge : 160;
    BlendConstant(c.Row(r), a.Row(r), a.Row(r), static_cast<std::size_t>(a.stride), weight);
  }
  const std::string text = Sjis(text_utf8);
  DrawCentredInColour(f, text, kScreenWidth / 2 + 3, a, kBlack, 6);
  DrawCentredInColour(f, text, kScreenWidth / 2, a, kWhite, 3);

  RestartFrameClock(f);
  for (int w = 0; w < 256;) {
    BlendConstant(a, b, c, w);
    ShowBand(f, c);
    // The step is multiplied by what WaitFrameSlot returns: 1 moves w by 16, so the fade takes 16
    // frames, and 2 moves it by 32, so a late frame does not lengthen the fade.
    w += kBannerStep * WaitFrameSlot(f, kBannerSlotMs);
  }
  ShowBand(f, a);
  ShowForMs(f, ms);
  RestartFrameClock(f);
  for (int w = 240; w >= 0;) {
    BlendConstant(a, b, c, w);
    ShowBand(f, c);
    w -= kBannerStep * WaitFrameSlot(f, kBannerSlotMs);
  }
  // The fade out may step past 0, so the original pixels are put back exactly here.
  ShowBand(f, b);
  f.guards.menu_lock = false;
  UpdateMenus(f);
}

void ReturnToTitle(TForm1& f) {
  f.vars.S[sys::kWindowPosition] = 0;
  f.vars.S[sys::kDayCounter] = 0;
  f.vars.S[sys::kOverlayShown] = 0;
  // The title's own @music must start again, so the playing track becomes none.
  SetMusic(f, 0);
  // Leaving in state 2 goes back to state 1 and cuts the record to the position reached: 8
  // recorded choices with the position at 3 become 3.
  if (f.vars.S[sys::kChoiceRecord] == 2) {
    f.vars.S[sys::kChoiceRecord] = 1;
    f.vars.S[sys::kRecordedChoices] = f.vars.S[sys::kReplayPosition];
  }
  MenuModel& menu = f.ui.menu;
  menu.next_scene_visible = false;
  menu.end_replay_visible = false;
  menu.popup_saves_enabled = true;
  f.replay.origin = 0;
  ForgetRecollectionScreen(f);
  StopBackgroundAnimation(f);
  f.ui.question_state = kQuestionNone;
  CloseSelectionTree(f);
  DropWaitingSelect(f);
  f.choice.kind = 0;
  CloseWindow(f);
  // With no calls left open, the title script cannot return into the script that was abandoned.
  f.script.saved.call_depth = 0;
  f.script.saved.current_script_name = "STITLE";
  LoadScript(f, "STITLE", kTargetScript);
  f.choice.kind = 0;
  f.script.saved.wait_state = kWaitNone;
  SwitchScreenMode(f, kScreenStory);
  // Comes last because it reads the visibility flags reset above and whether a background
  // animation still runs.
  UpdateMenus(f);
}

void ApplyChangedSettings(TForm1& f, bool text_look_changed) {
  if (text_look_changed) ApplyTextLookSettings(f);
  const RegistryStore store(f.options.config_dir, f.config.MAKER_REG);
  const std::string& section = f.config.GAME_ID;
  // Delay is stored inverted, 0 meaning character by character. The current value is the default,
  // inverted the same way, so a missing entry changes nothing.
  f.settings.char_by_char =
      store.ReadInteger(section, "Delay", f.settings.char_by_char ? 0 : 1) == 0;
  f.settings.GMode = store.ReadInteger(section, "GMode", f.settings.GMode);
  SwitchToScreenMode(f, store.ReadInteger(section, "SMode", f.settings.SMode));
}

void SwitchToScreenMode(TForm1& f, int wanted) {
  if (wanted == f.ui.full_screen_state) return;
  // Held across the waits below, which keep running frames, so that menus and quick buttons cannot
  // open a question midway.
  f.guards.modal_lock = true;
  if (f.ui.full_screen) {
    ShowForMs(f, kSettleMs);
    LeaveFullScreen(f);
  }
  f.ui.full_screen_state = wanted;
  // The windowed state counts as reached at once; a full-screen mode only if EnterFullScreen
  // succeeds, and otherwise 0 is stored.
  bool reached = wanted == 0;
  if (wanted != 0) {
    reached = EnterFullScreen(f);
    ShowForMs(f, kSettleMs);
  }
  f.guards.modal_lock = false;
  StoreScreenMode(f, reached ? wanted : 0);
}

}  // namespace tsumugi
