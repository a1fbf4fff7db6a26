#pragma once
// A platform without a window: a virtual clock that Sleep advances at once, scripted input
// delivered when the clock reaches each event's time, and the game screen kept in memory.
// The headless runner and the engine's tests drive games on it; a 5-second fade costs
// microseconds.
//
// It behaves like the window where that matters to a script: while a popup menu is open a
// click or key only closes it (Esc) or is swallowed, a click moves the pointer first, a release
// arrives only when its press did, questions are answered from the `answer` lines in order,
// and dialogs are driven by the `dialog` lines (see input_script.h).
//
// Snapshots are taken from whichever loop pumps when their time comes, and so is the end of a
// run with a stop time; the engine answers OnSnapshot with its state dump.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input_script.h"
#include "platform/platform.h"

namespace tsumugi {

struct HeadlessSnapshot {
  std::string name;  // as the input wrote it; empty for the end of the run
  std::uint32_t ms = 0;
  std::string state_json;            // what the engine answered
  std::vector<std::uint8_t> screen;  // the game screen as last presented, packed BGR rows
  int width = 0;
  int height = 0;
};

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();

  // Adds the events of a scripted-input file; false with `error` set ("FILE: line N: ...").
  bool LoadInputFile(const std::filesystem::path& path, std::string* error);
  bool LoadInputText(std::string_view text, std::string* error);

  // Adds one event, after those already queued for the same time. An event whose time has
  // passed is delivered by the next PumpEvents.
  void Queue(ScriptedEvent event);
  void QueueClick(std::uint32_t ms, int x, int y, MouseButton button = MouseButton::kLeft);
  // False when the key name is unknown.
  bool QueueKey(std::uint32_t ms, std::string_view key_name);
  void QueueMenu(std::uint32_t ms, std::string_view caption_path);
  void QueueClose(std::uint32_t ms);
  void QueueAnswer(bool yes);

  // The local time at virtual time 0; by default 2000-01-01 00:00:00.
  void SetClockStart(const DateTime& start) { clock_start_ = start; }
  // When the virtual clock reaches `ms` the run ends: the final snapshot is taken, the sink
  // hears OnRunEnd, no more input is delivered and dialogs close at once.
  void SetStopTime(std::uint32_t ms) { stop_ms_ = ms; }
  bool Stopped() const { return stopped_; }
  const std::optional<HeadlessSnapshot>& FinalSnapshot() const { return final_snapshot_; }
  // The snapshots taken since the last call.
  std::vector<HeadlessSnapshot> TakeSnapshots() { return std::exchange(snapshots_, {}); }
  // Dialog lines that found no dialog or no control; each was reported on standard error.
  int InputErrors() const { return input_errors_; }
  // The tool windows open now, in the order they were opened.
  const std::vector<DialogModel*>& ToolWindows() const { return tool_windows_; }

  std::uint32_t Now() const { return now_; }
  // Every timed event has been delivered (answers not yet used do not count).
  bool InputExhausted() const { return next_ == events_.size(); }
  // The input waits at a scenario line whose time has come but whose game state has not.
  bool WaitingForGame() const { return waiting_for_game_; }
  // The first scenario line not yet passed, or null: a run that ends with one has failed.
  const ScriptedEvent* UnfinishedScenarioStep() const;
  // What the game did instead, when the last check of that line found it pending.
  const std::string& PendingReason() const { return pending_reason_; }
  // "line N 'TEXT' at T ms: reason" of a scenario line that failed; the run ended there.
  const std::string& ScenarioFailure() const { return scenario_failure_; }
  // The latest time stamp in the input, answers included; 0 without input.
  std::uint32_t LastEventTime() const { return last_event_time_; }

  // The last presented game screen, tightly packed BGR rows (black before the first present).
  const std::vector<std::uint8_t>& Screen() const { return screen_; }
  int ScreenImageWidth() const { return screen_width_; }
  int ScreenImageHeight() const { return screen_height_; }
  int PresentCount() const { return present_count_; }

  const std::string& Caption() const { return caption_; }
  const std::vector<MenuItem>& MainMenu() const { return main_menu_; }
  const std::vector<MenuItem>& PopupMenu() const { return popup_; }
  int PopupX() const { return popup_x_; }
  int PopupY() const { return popup_y_; }
  const std::vector<MenuItem>& FullScreenStrip() const { return strip_; }
  bool FullScreenStripShown() const { return strip_shown_; }
  // "caption: text" of every message box, in order.
  const std::vector<std::string>& MessageBoxes() const { return message_boxes_; }
  DisplayMode CurrentDisplayMode() const override { return display_mode_; }
  int WindowScale() const { return window_scale_; }
  bool SmoothScaling() const { return smooth_scaling_; }
  // What FontFamilies reports; none unless a test gives some.
  void SetFontFamilies(std::vector<std::string> families) { font_families_ = std::move(families); }
  const std::vector<std::string>& OpenedDocuments() const { return opened_documents_; }
  int WindowLeft() const { return window_left_; }
  int WindowTop() const { return window_top_; }
  void SetDesktopSize(int width, int height);

  // The sound device: absent unless asked for. Its output is rendered as the virtual clock
  // advances, so a sound ends exactly when its samples have played.
  void SetAudioDevice(bool present) { audio_device_ = present; }
  void SetWindowActive(bool active) { window_active_ = active; }
  // Keeps every stereo frame rendered from now on; otherwise the output is only consumed.
  void KeepMixedAudio(bool keep) { keep_audio_ = keep; }
  const std::vector<std::int16_t>& MixedAudio() const { return mixed_audio_; }
  void ClearMixedAudio() { mixed_audio_.clear(); }
  bool AudioOpen() const { return audio_source_ != nullptr; }
  // Frames rendered since the device was opened: frame n plays at n / kAudioRate seconds.
  std::uint64_t AudioFrames() const { return audio_frames_; }

  std::uint32_t Milliseconds() override { return now_; }
  void Sleep(std::uint32_t ms) override;
  void PumpEvents(EventSink& sink) override;
  using Platform::PresentScreen;
  void PresentScreen(const std::uint8_t* bgr, int width, int height, int stride,
                     std::span<const ScreenRect> changed) override;
  void SetCaption(const std::string& caption_utf8) override { caption_ = caption_utf8; }
  void SetMainMenu(const std::vector<MenuItem>& bar) override { main_menu_ = bar; }
  void ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) override;
  void ClosePopupMenu() override { popup_open_ = false; }
  bool IsPopupMenuOpen() override { return popup_open_; }
  void SetFullScreenStrip(const std::vector<MenuItem>& buttons) override { strip_ = buttons; }
  void ShowFullScreenStrip(bool shown) override { strip_shown_ = shown; }
  MessageBoxResult ShowMessageBox(const std::string& text_utf8, const std::string& caption_utf8,
                                  MessageBoxKind kind) override;
  DateTime LocalTime() override { return AddSeconds(clock_start_, now_ / 1000); }
  DisplayMode SetDisplayMode(DisplayMode mode) override;
  void SetWindowScale(int scale) override { window_scale_ = scale; }
  void SetSmoothScaling(bool smooth) override { smooth_scaling_ = smooth; }
  std::vector<std::string> FontFamilies() override { return font_families_; }
  int ScreenWidth() override { return desktop_width_; }
  int ScreenHeight() override { return desktop_height_; }
  void SetWindowPosition(int left, int top) override;
  void GetWindowPosition(int& left, int& top) override {
    left = window_left_;
    top = window_top_;
  }
  bool OpenDocument(const std::string& target_utf8) override;
  bool HasAudioDevice() override { return audio_device_; }
  bool OpenAudio(AudioSource& source) override;
  void CloseAudio() override { audio_source_ = nullptr; }
  bool WindowActive() override { return window_active_; }

 private:
  void ShowModalDialog(DialogModel& model) override;
  void ShowToolWindow(DialogModel& model) override { tool_windows_.push_back(&model); }
  void HideToolWindow(DialogModel& model) override;
  // Takes the next event for the open modal dialog; false when the input has none for it.
  bool TakeModalEvent();
  // Moves the clock to `ms` in small steps, running the modal idle as the window does.
  void WaitInDialog(std::uint32_t ms);
  void ApplyDialogAction(const ScriptedEvent& event);
  void ReportInputError(const ScriptedEvent& event, const std::string& reason);
  // Ends the run once the stop time is reached; true from then on.
  bool ReachedStop(EventSink* sink);
  void EndRun(EventSink* sink);
  // Puts an event of a known stretch after those queued for the same stretch and time.
  void Insert(ScriptedEvent event);
  // Whether the next event is due: its stretch has begun and its time has come.
  bool NextEventDue() const;
  // Asks the engine about the scenario line due next; true when the input goes on past it.
  bool TakeScenarioStep(EventSink& sink);
  HeadlessSnapshot Capture(const std::string& name, EventSink* sink);
  void Deliver(const ScriptedEvent& event, EventSink& sink);
  void ChooseMenuItem(const ScriptedEvent& event, EventSink& sink);
  void MovePointer(int x, int y, EventSink& sink);
  void RenderAudioUntilNow();

  std::uint32_t now_ = 0;
  std::vector<ScriptedEvent> events_;  // by stretch and time; [0, next_) delivered
  std::size_t next_ = 0;
  int stretch_ = 0;                  // the stretch being delivered
  std::uint32_t stretch_start_ = 0;  // when it began
  bool waiting_for_game_ = false;
  std::string pending_reason_;
  std::string scenario_failure_;
  std::deque<bool> answers_;
  std::uint32_t last_event_time_ = 0;
  int pointer_x_ = -1;
  int pointer_y_ = -1;
  std::uint8_t buttons_down_ = 0;  // buttons whose press reached the sink
  // The sink of the latest pump: dialogs opened between pumps take their snapshots through it.
  EventSink* last_sink_ = nullptr;

  DateTime clock_start_;
  std::optional<std::uint32_t> stop_ms_;
  bool stopped_ = false;
  std::optional<HeadlessSnapshot> final_snapshot_;
  std::vector<HeadlessSnapshot> snapshots_;
  std::vector<DialogModel*> modal_dialogs_;  // innermost last
  std::vector<DialogModel*> tool_windows_;
  int input_errors_ = 0;

  std::vector<std::uint8_t> screen_;
  int screen_width_ = kGameScreenWidth;
  int screen_height_ = kGameScreenHeight;
  int present_count_ = 0;

  std::string caption_;
  std::vector<MenuItem> main_menu_;
  std::vector<MenuItem> popup_;
  bool popup_open_ = false;
  int popup_x_ = 0;
  int popup_y_ = 0;
  std::vector<MenuItem> strip_;
  bool strip_shown_ = false;
  std::vector<std::string> message_boxes_;
  DisplayMode display_mode_ = DisplayMode::kWindow;
  int window_scale_ = 1;
  bool smooth_scaling_ = true;
  std::vector<std::string> font_families_;
  std::vector<std::string> opened_documents_;
  int window_left_ = 0;
  int window_top_ = 0;
  int desktop_width_ = 1920;
  int desktop_height_ = 1080;

  bool audio_device_ = false;
  bool window_active_ = true;
  AudioSource* audio_source_ = nullptr;
  std::uint32_t audio_opened_ms_ = 0;
  std::uint64_t audio_frames_ = 0;
  bool keep_audio_ = false;
  std::vector<std::int16_t> mixed_audio_;
  std::vector<std::int16_t> render_buffer_;
};

}  // namespace tsumugi
