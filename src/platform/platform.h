#pragma once
// Everything the engine asks of the operating system and its window: time, events, the game
// screen, menus, message boxes and dialogs. SdlPlatform shows a real window; HeadlessPlatform
// runs on a virtual clock with scripted input for tests and automated playthroughs.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/date_time.h"
#include "platform/dialog_model.h"
#include "platform/screen_fit.h"

namespace tsumugi {

// Key codes seen by the engine's handlers. They are the Windows virtual-key numbers, so the
// routing tables read like the games' own documentation; each platform maps its keys onto them.
namespace key {
inline constexpr int kBackspace = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kAlt = 0x12;
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kPageUp = 0x21;
inline constexpr int kPageDown = 0x22;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kDelete = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
inline constexpr int kF1 = 0x70;  // kF1 + n - 1 for Fn up to F12
inline constexpr int kF11 = kF1 + 10;
}  // namespace key

enum class MouseButton : std::uint8_t { kLeft, kRight, kMiddle };

// One wheel notch, as the handlers expect it.
inline constexpr int kWheelNotch = 120;

// The game screen's size; event positions and PresentScreen use these pixels.
inline constexpr int kGameScreenWidth = 800;
inline constexpr int kGameScreenHeight = 600;
// The window's largest size as a multiple of the game screen.
inline constexpr int kMaxWindowScale = 3;

// How the window occupies the screen.
enum class DisplayMode : std::uint8_t {
  kWindow,      // a normal window with a border and the menu bar
  kExclusive,   // the display switched to 800x600 (or a desktop full screen when refused)
  kBorderless,  // the desktop covered without a mode change, the game screen scaled into it
};

// A line of the headless input that waits for the game or checks it, answered by the engine.
struct ScenarioStep {
  enum class Kind : std::uint8_t { kWaitPage, kWaitChoice, kChoose, kExpect };
  Kind kind = Kind::kExpect;
  std::string text;  // kChoose: the entry's caption; kExpect: the condition (UTF-8)
  // Kept for the engine from one check of this step to the next (`wait page`: the count of
  // page ends when the wait began).
  std::optional<std::uint64_t> mark;
};

struct ScenarioVerdict {
  enum class Status : std::uint8_t { kPending, kDone, kFailed };
  Status status = Status::kDone;
  std::string reason;  // kFailed: why; kPending: what the game does instead (UTF-8)
  int x = 0;           // kChoose, when done: the game-screen point that picks the entry
  int y = 0;
};

// Receives the window's events while the platform pumps them. Positions are game-screen
// pixels (0..799, 0..599) whatever the window's size.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void OnMouseDown(MouseButton button, int x, int y) = 0;
  virtual void OnMouseUp(MouseButton button, int x, int y) = 0;
  virtual void OnMouseMove(int x, int y) = 0;
  virtual void OnMouseWheel(int delta) = 0;
  virtual void OnKeyDown(int key_code) = 0;
  virtual void OnKeyUp(int key_code) = 0;
  // A typed character: printable ASCII, or 8 (Backspace), 13 (Enter), 27 (Esc), 9 (Tab).
  virtual void OnKeyPress(char character) = 0;
  virtual void OnCloseRequest() = 0;
  virtual void OnFileDropped(const std::string& path_utf8) = 0;
  virtual void OnMenuCommand(int command_id) = 0;
  // The headless input takes a snapshot now: the state dump to keep beside the game screen.
  virtual std::string OnSnapshot() { return {}; }
  // The headless run's time is up: stop at once, asking nothing.
  virtual void OnRunEnd() {}
  // Whether a scenario line of the headless input holds now.
  virtual ScenarioVerdict OnScenarioStep(ScenarioStep& /*step*/) { return {}; }
  // The player switched the window in or out of full screen with F11 or Alt+Enter.
  virtual void OnDisplayModeChanged(DisplayMode /*mode*/) {}
};

// A menu entry. An empty caption is a separator; a non-empty `items` makes a submenu.
struct MenuItem {
  int command_id = 0;
  std::string caption;  // UTF-8
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::vector<MenuItem> items;
};

// An entry without a submenu; an empty caption makes a separator.
inline MenuItem MakeMenuItem(int command_id, std::string caption, bool enabled = true,
                             bool visible = true) {
  MenuItem item;
  item.command_id = command_id;
  item.caption = std::move(caption);
  item.enabled = enabled;
  item.visible = visible;
  return item;
}

enum class MessageBoxKind : std::uint8_t {
  kError,     // one OK button, error icon
  kInfo,      // one OK button
  kOkCancel,  // OK and Cancel, question icon
  kYesNo,     // Yes and No, question icon
};

enum class MessageBoxResult : std::uint8_t { kOk, kCancel, kYes, kNo };

inline constexpr int kAudioRate = 44100;

// What the sound device plays. RenderAudio writes `frames` interleaved stereo frames; it runs
// on the device's own thread and must never wait for disk or decoding.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void RenderAudio(std::int16_t* stereo, int frames) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Milliseconds since the platform started; monotonic.
  virtual std::uint32_t Milliseconds() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  // Sleeps up to `ms`, waking early once input waits; false, without sleeping, where the
  // platform cannot wake on input or has drawing of its own to do before then.
  virtual bool SleepUntilInput(std::uint32_t /*ms*/) { return false; }

  // Delivers every pending event to `sink` and returns without waiting.
  virtual void PumpEvents(EventSink& sink) = 0;

  // Shows the game screen: 24-bit BGR rows, top-down, of which only the `changed` rectangles
  // (inside the screen) differ from the last present of a screen this size.
  virtual void PresentScreen(const std::uint8_t* bgr, int width, int height, int stride,
                             std::span<const ScreenRect> changed) = 0;
  // Shows a screen that changed everywhere.
  void PresentScreen(const std::uint8_t* bgr, int width, int height, int stride) {
    const ScreenRect whole{0, 0, width, height};
    PresentScreen(bgr, width, height, stride, std::span<const ScreenRect>(&whole, 1));
  }

  virtual void SetCaption(const std::string& caption_utf8) = 0;
  virtual void SetMainMenu(const std::vector<MenuItem>& bar) = 0;
  // Opens a popup menu at a game-screen position; the chosen item reaches OnMenuCommand.
  virtual void ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) = 0;
  virtual void ClosePopupMenu() = 0;
  virtual bool IsPopupMenuOpen() = 0;

  // The row of buttons over the top of the game screen in the full-screen modes (the menu bar
  // is hidden there); a click reaches OnMenuCommand. It is drawn only while shown and the
  // window is in a full-screen mode. A platform without full-screen modes has no strip.
  virtual void SetFullScreenStrip(const std::vector<MenuItem>& /*buttons*/) {}
  virtual void ShowFullScreenStrip(bool /*shown*/) {}

  // Shows `model` and returns its result once it closes; the game screen stays frozen
  // underneath and the modal idle keeps running.
  int RunModalDialog(DialogModel& model);
  // Shows `model` beside the running game until CloseToolWindow or the player closes it; what
  // the player does reaches the model's callbacks from PumpEvents.
  void OpenToolWindow(DialogModel& model);
  // Closes it with kDialogCancelled unless it has closed already.
  void CloseToolWindow(DialogModel& model);
  // Every dialog shown, in order, as it looked when it closed (or looks now, while open).
  const std::vector<DialogRecord>& DialogLog() const { return dialog_log_; }

  // A modal dialog: returns when the player has answered. An error box's caption and text also
  // go to standard error.
  virtual MessageBoxResult ShowMessageBox(const std::string& text_utf8,
                                          const std::string& caption_utf8, MessageBoxKind kind);
  // Modal folder chooser starting at `start_dir`; nothing when the player cancels.
  std::optional<std::string> ChooseFolder(const std::string& start_dir);

  // The local time as the game sees it.
  virtual DateTime LocalTime() = 0;

  // Returns the mode actually reached (a refused full screen stays a window).
  virtual DisplayMode SetDisplayMode(DisplayMode mode) = 0;
  virtual DisplayMode CurrentDisplayMode() const = 0;
  // F11 and Alt+Enter: the window to the borderless full screen and back, told to `sink`.
  void ToggleFullScreen(EventSink& sink);
  // The window's size in the window mode as a multiple of the game screen (1..3); kept for
  // the window's return when it is in a full-screen mode now.
  virtual void SetWindowScale(int scale) = 0;
  // A game screen scaled to other than its size: smoothed, or sharp pixels.
  virtual void SetSmoothScaling(bool smooth) = 0;
  // The families of the installed fonts that can show Japanese, UTF-8, by their Japanese
  // names where they have one.
  virtual std::vector<std::string> FontFamilies() = 0;
  // Width of the desktop the window is on, in pixels.
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  virtual void SetWindowPosition(int left, int top) = 0;
  // Where the window's outer top-left corner is on the desktop.
  virtual void GetWindowPosition(int& left, int& top) = 0;

  // Opens a document or address with the desktop's handler, never through a shell.
  virtual bool OpenDocument(const std::string& target_utf8) = 0;

  virtual bool HasAudioDevice() = 0;
  // Starts calling `source` for 44.1 kHz 16-bit stereo output, from the audio thread of a real
  // device. False, and no calls, when there is no device or it cannot be opened.
  virtual bool OpenAudio(AudioSource& source) = 0;
  // Stops the calls; when it returns, the source is no longer used.
  virtual void CloseAudio() = 0;
  // Whether the game window is the one the player works in; sounds are not started meanwhile.
  virtual bool WindowActive() = 0;

  // Runs again and again while a modal dialog waits, as a window's timers keep firing under
  // a dialog: the engine keeps its music streaming there.
  void SetModalIdle(std::function<void()> idle) { modal_idle_ = std::move(idle); }

 protected:
  void RunModalIdle() {
    if (modal_idle_) modal_idle_();
  }
  // Brings the log entry of a shown model up to date; a closed one leaves the open set.
  void LogDialog(const DialogModel& model);

 private:
  // Runs the dialog until model.IsOpen() is false.
  virtual void ShowModalDialog(DialogModel& model) = 0;
  virtual void ShowToolWindow(DialogModel& model) = 0;
  virtual void HideToolWindow(DialogModel& model) = 0;

  std::function<void()> modal_idle_;
  std::vector<DialogRecord> dialog_log_;
  std::vector<std::pair<const DialogModel*, std::size_t>> open_dialogs_;  // model, log entry
};

}  // namespace tsumugi
