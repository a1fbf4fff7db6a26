#pragma once
// Draws a dialog model with ImGui: modal over the frozen game screen, or as a tool window
// beside the running game. Each Draw call is one frame, between NewFrame and Render. What the
// player did comes back as DialogActions for the platform to apply once the frame is over,
// since a callback may change the controls being drawn or open another dialog.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog_model.h"

namespace tsumugi {

class UiFont;

// Makes the textures that image controls are drawn with.
class DialogTextures {
 public:
  virtual ~DialogTextures() = default;
  // A texture of `image` for ImGui::Image, kept while frames keep asking for it; null when
  // none can be made.
  virtual void* Texture(const DialogImage& image) = 0;
};

// Keys as seen in the window's events since the last frame. ImGui's own key state misses a
// press and release that fall between two frames, so dialogs read these instead.
struct DialogKeys {
  bool accept = false;  // Enter
  bool cancel = false;  // Esc
  int up = 0;           // presses of the arrow keys
  int down = 0;
};

class ImGuiDialog {
 public:
  // `serial` tells apart dialogs that share a caption; without textures images stay blank.
  ImGuiDialog(DialogModel& model, bool modal, int serial, DialogTextures* textures);

  DialogModel& Model() { return model_; }
  // Every character the dialog shows, for the font's atlas.
  void NoteText(UiFont& font) const;
  // Draws one frame; false when the player closed the tool window with its close button.
  bool Draw(const DialogKeys& keys, std::vector<DialogAction>& actions);

 private:
  void DrawControls(std::vector<DialogControl>& controls, bool top_level);
  void DrawControl(DialogControl& control);
  void DrawEdit(DialogControl& control);
  void DrawList(DialogControl& control);
  void DrawTabs(DialogControl& control);
  void DrawImage(const DialogControl& control);
  void DrawCanvas(DialogControl& control);
  void DrawMultiLineEdit(DialogControl& control);
  float ItemWidth(const DialogControl& control) const;
  void Act(DialogAction::Kind kind, const DialogControl& control, std::string argument);

  DialogModel& model_;
  bool modal_;
  std::string window_id_;
  DialogTextures* textures_;
  std::map<std::string, int> shown_tabs_;   // tabs id -> the page ImGui shows
  std::set<std::string> sorted_lists_;      // lists whose first sort state ImGui has settled
  std::map<std::string, int> scrolled_to_;  // list id -> the selected row last scrolled to
  struct CanvasPointerState {
    int x = -1;
    int y = -1;
    int held = -1;  // the ImGui button pressed on the canvas, -1 for none
  };
  std::map<std::string, CanvasPointerState> canvas_pointers_;  // canvas id -> last seen
  std::map<std::string, int> scrolled_tops_;  // edit id -> the first line scrolled to, plus 1
  std::vector<DialogAction>* actions_ = nullptr;
  bool typing_ = false;           // an edit box has the keyboard in this frame
  bool was_typing_ = false;       // ... or had it in the last, when Enter ended the edit
  float edit_caption_width_ = 0;  // the caption column of the edits being drawn
};

}  // namespace tsumugi
