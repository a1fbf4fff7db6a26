#pragma once
// The real window: SDL2 for the window, input, display modes and audio devices; Dear ImGui for
// the menu bar, popup menus, the full-screen strip and the modal dialogs. The 800x600 game
// screen is a streaming 32-bit texture scaled into the window with its aspect kept; only its
// changed rectangles are uploaded, and with the software renderer only they are redrawn and
// sent to the display while nothing else in the window changes (on X, straight from shared
// memory).

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/detached_processes.h"
#include "platform/imgui_dialogs.h"
#include "platform/platform.h"
#include "platform/screen_fit.h"
#include "platform/x11_event_peek.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace tsumugi {

class ImGuiSdlRenderer;
class UiFont;
class X11ScreenSender;

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Opens the window (game screen black, no menu yet). False with LastError() set when there
  // is no display or SDL cannot make a renderer.
  bool Open();
  const std::string& LastError() const { return last_error_; }

  std::uint32_t Milliseconds() override;
  void Sleep(std::uint32_t ms) override;
  bool SleepUntilInput(std::uint32_t ms) override;
  void PumpEvents(EventSink& sink) override;
  using Platform::PresentScreen;
  void PresentScreen(const std::uint8_t* bgr, int width, int height, int stride,
                     std::span<const ScreenRect> changed) override;
  void SetCaption(const std::string& caption_utf8) override;
  void SetMainMenu(const std::vector<MenuItem>& bar) override;
  void ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) override;
  void ClosePopupMenu() override;
  bool IsPopupMenuOpen() override;
  void SetFullScreenStrip(const std::vector<MenuItem>& buttons) override;
  void ShowFullScreenStrip(bool shown) override;
  DateTime LocalTime() override;
  DisplayMode SetDisplayMode(DisplayMode mode) override;
  DisplayMode CurrentDisplayMode() const override;
  void SetWindowScale(int scale) override;
  void SetSmoothScaling(bool smooth) override;
  std::vector<std::string> FontFamilies() override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  void SetWindowPosition(int left, int top) override;
  void GetWindowPosition(int& left, int& top) override;
  bool OpenDocument(const std::string& target_utf8) override;
  bool HasAudioDevice() override;
  bool OpenAudio(AudioSource& source) override;
  void CloseAudio() override;
  bool WindowActive() override;

 private:
  enum class PopupState : std::uint8_t { kClosed, kOpening, kOpen, kClosing };
  // What the player did in a dialog's frame; no action: closed the tool window.
  struct PendingDialogAction {
    DialogModel* model;
    std::optional<DialogAction> action;
  };

  void ShowModalDialog(DialogModel& model) override;
  void ShowToolWindow(DialogModel& model) override;
  void HideToolWindow(DialogModel& model) override;

  // Handles one SDL event; `sink` is null while a modal dialog owns the window. True for a
  // request to close the window.
  bool HandleEvent(const SDL_Event& event, EventSink* sink);
  void HandleMouse(const SDL_Event& event, EventSink& sink);
  void HandleKey(const SDL_Event& event, EventSink& sink);
  // Runs a modal dialog until it closes or the window is asked to close.
  void RunModal(ImGuiDialog& dialog);
  // Draws when something changed and the last frame is old enough.
  void RenderIfDue();
  // Draws one frame, with the modal dialog on top when one runs.
  void RenderFrame(const DialogKeys& keys = {});
  // Whether the last frame's window can stay and only the changed game pixels be redrawn.
  bool CanRedrawChangedOnly() const;
  void RedrawChangedOnly();
  // Brings the texture up to the sender's pixels before a whole frame is drawn from it.
  void CatchUpTexture();
  // Where the game screen lands in the renderer's output pixels.
  ScreenRect GameTarget() const;
  // Renderer pixels per window pixel (above 1 on high-density displays).
  struct OutputScale {
    bool valid = false;
    double x = 1;
    double y = 1;
  };
  OutputScale WindowOutputScale() const;
  void DrawDialogs(const DialogKeys& keys);
  // Applies what the player did in the dialogs of the frames drawn since the last call.
  void ApplyDialogActions();
  bool ShowsDialog(const DialogModel* model) const;
  void DrawPopupMenu();
  void NoteMenuText(const std::vector<MenuItem>& items);
  bool CreateScreenTexture(int width, int height);
  // The audio subsystem, once it has started (waiting for the start that Open began).
  bool StartAudio();
  bool EnterExclusiveFullScreen();
  // The desktop covered, the game screen scaled into it.
  bool CoverDesktop();
  ScreenRect DesktopBounds() const;

  bool MenuBarShown() const;
  // Keeps the window tall enough for the bar above an unchanged game screen.
  void UpdateMenuBarSpace();
  ScreenRect GameArea() const;   // window coordinates
  ScreenRect StripArea() const;  // window coordinates; empty when the strip is not drawn
  bool PointerBelongsToUi(int x, int y) const;
  // Whether this pass must run SDL's event pump; an idle pass skips it while nothing waits.
  bool EventsMayWait();
  bool PumpsEveryPass() const;

  std::string last_error_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_texture_ = nullptr;
  int texture_width_ = kGameScreenWidth;
  int texture_height_ = kGameScreenHeight;
  std::uint32_t texture_format_ = 0;
  bool software_renderer_ = false;  // draws into the window's own framebuffer, which persists
  std::vector<ScreenRect> changed_game_areas_;  // uploaded but not yet drawn; game pixels
  // With the software renderer on X11 the changed pixels go straight to the window, and the
  // texture lags behind in these areas.
  std::unique_ptr<X11ScreenSender> screen_sender_;
  std::vector<ScreenRect> texture_behind_;
  bool window_repaint_ = true;  // the whole window must be drawn at the next frame
  ImGuiContext* imgui_ = nullptr;
  bool imgui_sdl_started_ = false;
  std::unique_ptr<ImGuiSdlRenderer> imgui_renderer_;
  std::unique_ptr<UiFont> font_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

  std::string caption_;
  std::vector<MenuItem> menu_bar_;
  int menu_bar_height_ = 0;     // of the bar when drawn
  int reserved_bar_space_ = 0;  // by which the window was made taller for the bar
  std::vector<MenuItem> strip_;
  bool strip_shown_ = false;
  std::vector<MenuItem> popup_items_;
  GamePoint popup_position_;
  PopupState popup_state_ = PopupState::kClosed;
  bool menu_dropped_down_ = false;  // a menu of the bar was open in the last frame
  bool close_bar_menus_ = false;    // Escape asked the open menu of the bar to close
  std::vector<int> chosen_commands_;

  DisplayMode display_mode_ = DisplayMode::kWindow;
  int window_scale_ = 1;
  bool smooth_scaling_ = true;
  ScreenRect window_geometry_{};  // the window's place before a full-screen mode
  int saved_bar_space_ = 0;
  std::optional<GamePoint> requested_position_;
  std::uint8_t buttons_sent_ = 0;  // mouse buttons whose press went to the engine

  bool screen_changed_ = false;
  int ui_frames_due_ = 1;  // ImGui frames still wanted after input
  std::uint32_t last_render_ms_ = 0;
  std::optional<X11EventPeek> x11_peek_;  // once the window is open
  std::uint32_t last_pump_ms_ = 0;
  bool drawn_since_pump_ = false;  // drawing talks to the display, which may read events
  bool in_modal_ = false;
  ImGuiDialog* modal_dialog_ = nullptr;  // the innermost modal dialog running
  std::vector<std::unique_ptr<ImGuiDialog>> tool_windows_;
  std::vector<PendingDialogAction> pending_dialog_actions_;
  int dialog_serial_ = 0;
  bool audio_started_ = false;
  // The audio subsystem starting beside the engine's own start-up: whether it started.
  std::future<bool> audio_starting_;
  std::uint32_t audio_device_ = 0;  // an SDL device id; 0 when closed

  DetachedProcesses children_;
};

}  // namespace tsumugi
