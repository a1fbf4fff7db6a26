/*
 * Runs the platform without a window, on a simulated clock that Sleep moves forward. Input waits
 * in events_, sorted by stretch and then by time, with next_ at the first undelivered entry. A
 * stretch is a section whose times count from stretch_start_; passing a scenario step can open the
 * next one. PumpEvents hands due events to the sink through Deliver, while an open modal dialog
 * takes its own through TakeModalEvent. Both ask ReachedStop first, which ends the run at the stop
 * time with a last snapshot.
 */
#include "platform/headless_platform.h"

#include <algorithm>
#include <iostream>

#include "platform/files.h"
#include "platform/key_names.h"
#include "platform/row_copy.h"

namespace tsumugi {
namespace {

// How far the clock moves at a time while a modal dialog waits for its next action, as the
// window's dialogs draw their frames.
constexpr std::uint32_t kModalStepMs = 15;

std::uint8_t ButtonBit(MouseButton button) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(button));
}

// The parts are views into `path`, which must outlive them. Empty parts are kept: "a//b" gives
// "a", "" and "b". FindCommand finds nothing for an empty one.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return parts;
    path.remove_prefix(slash + 1);
  }
}

// The command of the enabled, visible leaf item reached by following the captions.
std::optional<int> FindCommand(const std::vector<MenuItem>& items,
                               const std::vector<std::string_view>& path) {
  const std::vector<MenuItem>* level = &items;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto it = std::find_if(level->begin(), level->end(), [&](const MenuItem& item) {
      return item.visible && !item.caption.empty() && item.caption == path[i];
    });
    // The first visible item with the caption decides: when it is disabled, a later one of the
    // same name is not tried.
    if (it == level->end() || !it->enabled) return std::nullopt;
    const bool last = i + 1 == path.size();
    // The last part must lead to a leaf and every earlier one to a submenu.
    if (last != it->items.empty()) return std::nullopt;
    if (last) return it->command_id;
    level = &it->items;
  }
  return std::nullopt;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform()
    : screen_(static_cast<std::size_t>(kGameScreenWidth) * kGameScreenHeight * 3, 0) {}

bool HeadlessPlatform::LoadInputFile(const std::filesystem::path& path, std::string* error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) {
    *error = path.string() + ": cannot read the input file";
    return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (LoadInputText(text, error)) return true;
  *error = path.string() + ": " + *error;
  return false;
}

bool HeadlessPlatform::LoadInputText(std::string_view text, std::string* error) {
  // The whole text is parsed before anything is queued, so a faulty one adds no events.
  std::optional<std::vector<ScriptedEvent>> events = ParseInputScript(text, error);
  if (!events) return false;
  // Answers go in the order they were written, whatever their time stamps say.
  std::vector<ScriptedEvent> answers;
  // The waits of this input come after those already queued.
  int last_stretch = stretch_;
  for (std::size_t i = next_; i < events_.size(); ++i)
    last_stretch = std::max(last_stretch, events_[i].stretch);
  for (ScriptedEvent& event : *events) {
    if (event.kind == ScriptedEventKind::kAnswer) {
      answers.push_back(std::move(event));
    } else if (event.stretch == 0) {
      Queue(std::move(event));
    } else {
      // Moved behind the stretches still queued: when the last of those is 3, stretch 1 of this
      // input becomes 4.
      event.stretch += last_stretch;
      Insert(std::move(event));
    }
  }
  std::sort(answers.begin(), answers.end(),
            [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.line < b.line; });
  for (ScriptedEvent& answer : answers) Queue(std::move(answer));
  return true;
}

// Files an event given in absolute time. Answers have no place on the time line and go to a queue
// of their own, which ShowModalDialog uses up one question at a time.
void HeadlessPlatform::Queue(ScriptedEvent event) {
  last_event_time_ = std::max(last_event_time_, event.ms);
  if (event.kind == ScriptedEventKind::kAnswer) {
    answers_.push_back(event.yes);
    return;
  }
  // An absolute time goes into the stretch being delivered; a passed one is due at once.
  event.stretch = stretch_;
  // With stretch_start_ at 500, an event for 800 is stored as 300 and one for 200 as 0.
  event.ms = event.ms > stretch_start_ ? event.ms - stretch_start_ : 0;
  Insert(std::move(event));
}

void HeadlessPlatform::Insert(ScriptedEvent event) {
  // Searches from next_ on, because delivered entries stay in the vector and an insertion before
  // next_ would shift its meaning. upper_bound places the event behind others of the same time, so
  // they keep the order of queueing.
  const auto position = std::upper_bound(
      events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), event,
      [](const ScriptedEvent& a, const ScriptedEvent& queued) {
        return a.stretch != queued.stretch ? a.stretch < queued.stretch : a.ms < queued.ms;
      });
  events_.insert(position, std::move(event));
}

bool HeadlessPlatform::NextEventDue() const {
  if (next_ == events_.size()) return false;
  const ScriptedEvent& event = events_[next_];
  // An event of a later stretch is not due however late it is. The sum is made in 64 bits, so a
  // late start plus a long delay cannot wrap round to an early time.
  return event.stretch <= stretch_ && stretch_start_ + std::uint64_t{event.ms} <= now_;
}

const ScriptedEvent* HeadlessPlatform::UnfinishedScenarioStep() const {
  for (std::size_t i = next_; i < events_.size(); ++i) {
    if (events_[i].kind == ScriptedEventKind::kScenario) return &events_[i];
  }
  return nullptr;
}

// Asks the sink about the scenario step at next_ and returns whether pumping may go on. A pending
// step stays in place, holds back the events behind it and is asked again at the next pump. A
// failed one ends the run, and a passed one is taken out.
bool HeadlessPlatform::TakeScenarioStep(EventSink& sink) {
  ScriptedEvent& event = events_[next_];
  const ScenarioVerdict verdict = sink.OnScenarioStep(event.step);
  waiting_for_game_ = verdict.status == ScenarioVerdict::Status::kPending;
  if (waiting_for_game_) {
    pending_reason_ = verdict.reason;
    return false;
  }
  if (verdict.status == ScenarioVerdict::Status::kFailed) {
    scenario_failure_ = "line " + std::to_string(event.line) + " '" + event.source + "' at " +
                        std::to_string(now_) + " ms: " + verdict.reason;
    EndRun(&sink);
    return false;
  }
  // Taken out before the click below is delivered, so a handler that pumps again does not meet the
  // step a second time.
  const ScriptedEvent passed = events_[next_++];
  pending_reason_.clear();
  if (!EndsStretch(passed)) return true;
  stretch_ = next_ < events_.size() ? events_[next_].stretch : stretch_ + 1;
  // The new stretch must be in force before the click, whose handler may pump or queue input.
  stretch_start_ = now_;
  if (passed.step.kind == ScenarioStep::Kind::kChoose) {
    ScriptedEvent click = passed;
    click.kind = ScriptedEventKind::kClick;
    click.x = verdict.x;
    click.y = verdict.y;
    click.button = MouseButton::kLeft;
    // Treated like a scripted click, so an open popup swallows it.
    Deliver(click, sink);
  }
  return true;
}

void HeadlessPlatform::QueueClick(std::uint32_t ms, int x, int y, MouseButton button) {
  Queue({.ms = ms, .kind = ScriptedEventKind::kClick, .x = x, .y = y, .button = button});
}

bool HeadlessPlatform::QueueKey(std::uint32_t ms, std::string_view key_name) {
  const std::optional<KeyInfo> info = FindKeyByName(key_name);
  if (!info) return false;
  Queue({.ms = ms,
         .kind = ScriptedEventKind::kKeyDown,
         .key_code = info->virtual_key,
         .character = info->character});
  return true;
}

void HeadlessPlatform::QueueMenu(std::uint32_t ms, std::string_view caption_path) {
  Queue({.ms = ms, .kind = ScriptedEventKind::kMenu, .text = std::string(caption_path)});
}

void HeadlessPlatform::QueueClose(std::uint32_t ms) {
  Queue({.ms = ms, .kind = ScriptedEventKind::kClose});
}

void HeadlessPlatform::QueueAnswer(bool yes) {
  Queue({.ms = now_, .kind = ScriptedEventKind::kAnswer, .yes = yes});
}

void HeadlessPlatform::SetDesktopSize(int width, int height) {
  desktop_width_ = width;
  desktop_height_ = height;
}

void HeadlessPlatform::Sleep(std::uint32_t ms) {
  now_ += ms;
  RenderAudioUntilNow();
}

// Keeps a pointer to `source`, which must stay alive while the clock is moved. Frames count from
// this moment, so the time before it yields no sound.
bool HeadlessPlatform::OpenAudio(AudioSource& source) {
  if (!audio_device_) return false;
  audio_source_ = &source;
  audio_opened_ms_ = now_;
  audio_frames_ = 0;
  return true;
}

// Renders the frames between the count so far and the total due now. At a rate of 44100, say, ten
// sleeps of 1 ms end at 441 frames, where rounding each one alone would give 440.
void HeadlessPlatform::RenderAudioUntilNow() {
  if (audio_source_ == nullptr) return;
  // From the time since opening, not per sleep, so rounding never drifts.
  const std::uint64_t due =
      std::uint64_t{static_cast<std::uint32_t>(now_ - audio_opened_ms_)} * kAudioRate / 1000;
  // Long sleeps are rendered in pieces: 2500 frames due become 1024, 1024 and 452.
  constexpr std::uint64_t kChunkFrames = 1024;
  render_buffer_.resize(2 * kChunkFrames);
  while (audio_frames_ < due) {
    const int frames = static_cast<int>(std::min(due - audio_frames_, kChunkFrames));
    audio_source_->RenderAudio(render_buffer_.data(), frames);
    if (keep_audio_) {
      mixed_audio_.insert(mixed_audio_.end(), render_buffer_.begin(),
                          render_buffer_.begin() + 2 * frames);
    }
    audio_frames_ += static_cast<std::uint64_t>(frames);
  }
}

void HeadlessPlatform::PumpEvents(EventSink& sink) {
  // Remembered for modal dialogs, which are given no sink but need one for snapshots and the run's
  // end.
  last_sink_ = &sink;
  // A handler may pump again (a modal screen) or queue more input, so take each event out
  // before delivering it.
  while (!ReachedStop(&sink) && NextEventDue()) {
    if (events_[next_].kind == ScriptedEventKind::kScenario) {
      if (!TakeScenarioStep(sink)) return;
      continue;
    }
    const ScriptedEvent event = events_[next_++];
    Deliver(event, sink);
  }
}

bool HeadlessPlatform::ReachedStop(EventSink* sink) {
  // Before the stop time, or without one, stopped_ can still be true, because a failed scenario
  // step ends the run as well.
  if (stopped_ || !stop_ms_ || now_ < *stop_ms_) return stopped_;
  EndRun(sink);
  return true;
}

void HeadlessPlatform::EndRun(EventSink* sink) {
  // Set first, so that a pump from inside OnSnapshot or OnRunEnd finds the run over and does not
  // end it twice.
  stopped_ = true;
  final_snapshot_ = Capture({}, sink);
  if (sink != nullptr) sink->OnRunEnd();
}

HeadlessSnapshot HeadlessPlatform::Capture(const std::string& name, EventSink* sink) {
  return {name,    now_,          sink != nullptr ? sink->OnSnapshot() : std::string(),
          screen_, screen_width_, screen_height_};
}

// Turns one event into the calls a window would make. An open popup holds back presses, moves,
// wheel turns and key presses; releases still pass, so that nothing stays held down.
void HeadlessPlatform::Deliver(const ScriptedEvent& event, EventSink& sink) {
  switch (event.kind) {
    case ScriptedEventKind::kClick:
    case ScriptedEventKind::kPress:
      if (popup_open_) {
        popup_open_ = false;  // a press outside a popup menu only closes it
        return;
      }
      MovePointer(event.x, event.y, sink);
      sink.OnMouseDown(event.button, event.x, event.y);
      if (event.kind == ScriptedEventKind::kClick) {
        sink.OnMouseUp(event.button, event.x, event.y);
      } else {
        // A click is already complete; only a lone press leaves a button for a later release to
        // match.
        buttons_down_ |= ButtonBit(event.button);
      }
      return;
    case ScriptedEventKind::kRelease:
      // Only a release whose press the sink saw, so that it always gets pairs.
      if ((buttons_down_ & ButtonBit(event.button)) == 0) return;
      buttons_down_ &= static_cast<std::uint8_t>(~ButtonBit(event.button));
      if (!popup_open_) MovePointer(event.x, event.y, sink);
      sink.OnMouseUp(event.button, event.x, event.y);
      return;
    case ScriptedEventKind::kSnapshot:
      snapshots_.push_back(Capture(event.text, &sink));
      return;
    case ScriptedEventKind::kDialog:
      ApplyDialogAction(event);
      return;
    case ScriptedEventKind::kMove:
      if (!popup_open_) MovePointer(event.x, event.y, sink);
      return;
    case ScriptedEventKind::kWheel:
      if (!popup_open_) sink.OnMouseWheel(event.wheel_delta);
      return;
    case ScriptedEventKind::kKeyDown:
      if (popup_open_) {
        if (event.key_code == key::kEscape) popup_open_ = false;
        return;
      }
      // The window's own key, as on the desktop: the game never sees it.
      if (event.key_code == key::kF11) {
        ToggleFullScreen(sink);
        return;
      }
      sink.OnKeyDown(event.key_code);
      if (event.character != 0) sink.OnKeyPress(event.character);
      return;
    case ScriptedEventKind::kKeyUp:
      // Releases always arrive, so a key held across a popup is never left pressed.
      sink.OnKeyUp(event.key_code);
      return;
    case ScriptedEventKind::kMenu:
      ChooseMenuItem(event, sink);
      return;
    case ScriptedEventKind::kDrop:
      sink.OnFileDropped(event.text);
      return;
    case ScriptedEventKind::kClose:
      sink.OnCloseRequest();
      return;
    case ScriptedEventKind::kAnswer:
    case ScriptedEventKind::kScenario:
      return;  // kept apart by Queue and PumpEvents
  }
}

// Searches one menu only: the popup when it is open, else the main menu in window mode, else the
// strip when it is shown. A caption that is not found there is reported and leaves an open popup
// open.
void HeadlessPlatform::ChooseMenuItem(const ScriptedEvent& event, EventSink& sink) {
  const std::vector<std::string_view> path = SplitPath(event.text);
  std::optional<int> command;
  if (popup_open_) {
    command = FindCommand(popup_, path);
  } else if (display_mode_ == DisplayMode::kWindow) {
    command = FindCommand(main_menu_, path);
  } else if (strip_shown_) {
    command = FindCommand(strip_, path);
  }
  if (!command) {
    std::cerr << "tsumugi: input";
    if (event.line > 0) std::cerr << " line " << event.line;
    std::cerr << ": no enabled menu item '" << event.text << "' at " << event.ms << " ms\n";
    return;
  }
  // Closed before the command runs, because its handler may open a popup of its own.
  popup_open_ = false;
  sink.OnMenuCommand(*command);
}

void HeadlessPlatform::MovePointer(int x, int y, EventSink& sink) {
  if (x == pointer_x_ && y == pointer_y_) return;
  pointer_x_ = x;
  pointer_y_ = y;
  sink.OnMouseMove(x, y);
}

void HeadlessPlatform::PresentScreen(const std::uint8_t* bgr, int width, int height, int stride,
                                     std::span<const ScreenRect> changed) {
  if (bgr == nullptr || width <= 0 || height <= 0 || stride < width * 3) return;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  // A screen of another size is new everywhere, whatever the caller says changed.
  const ScreenRect whole{0, 0, width, height};
  if (width != screen_width_ || height != screen_height_ || screen_.empty()) {
    screen_.resize(row * static_cast<std::size_t>(height));
    changed = std::span<const ScreenRect>(&whole, 1);
  }
  for (const ScreenRect& r : changed) {
    // Each rectangle is cut to the screen: x = -10 with a width of 30 gives x0 = 0 and x1 = 20, so
    // 60 bytes a row.
    const int x0 = std::clamp(r.x, 0, width);
    const int x1 = std::clamp(r.x + r.width, x0, width);
    const int y1 = std::clamp(r.y + r.height, 0, height);
    const auto bytes = static_cast<std::size_t>(x1 - x0) * 3;
    const int y0 = std::clamp(r.y, 0, height);
    if (bytes == 0 || y1 <= y0) continue;
    const std::size_t offset = static_cast<std::size_t>(x0) * 3;
    CopyRows(bgr + static_cast<std::size_t>(y0) * static_cast<std::size_t>(stride) + offset,
             static_cast<std::size_t>(stride),
             screen_.data() + row * static_cast<std::size_t>(y0) + offset, row, bytes,
             static_cast<std::size_t>(y1 - y0));
  }
  screen_width_ = width;
  screen_height_ = height;
  ++present_count_;
}

void HeadlessPlatform::ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) {
  popup_ = items;
  popup_x_ = x;
  popup_y_ = y;
  popup_open_ = true;
}

MessageBoxResult HeadlessPlatform::ShowMessageBox(const std::string& text_utf8,
                                                  const std::string& caption_utf8,
                                                  MessageBoxKind kind) {
  message_boxes_.push_back(caption_utf8 + ": " + text_utf8);
  if (kind != MessageBoxKind::kError) std::cerr << message_boxes_.back() << "\n";
  return Platform::ShowMessageBox(text_utf8, caption_utf8, kind);
}

// Returns only when the dialog is closed. A queued answer serves a question first; then the
// input's dialog events are applied until the model closes, and a dialog still open when they run
// out is cancelled.
void HeadlessPlatform::ShowModalDialog(DialogModel& model) {
  popup_open_ = false;
  buttons_down_ = 0;  // the dialog takes the pointer, as the window's does
  if (model.question && !answers_.empty()) {
    const bool yes = answers_.front();
    answers_.pop_front();
    model.Apply({DialogAction::Kind::kKey, {}, yes ? "Return" : "Escape"});
  }
  // A stack, because a dialog may open another one while it runs; actions go to the top one.
  modal_dialogs_.push_back(&model);
  while (model.IsOpen() && TakeModalEvent()) {
  }
  modal_dialogs_.pop_back();
  // Nobody is left to answer it: runs never hang on a dialog.
  if (model.IsOpen()) CancelDialog(model);
}

// Takes one event for the open dialog. Only dialog actions, and snapshots that stand before one,
// are used up; other input stays queued for PumpEvents, and the false returned for it makes
// ShowModalDialog cancel the dialog.
bool HeadlessPlatform::TakeModalEvent() {
  if (ReachedStop(last_sink_)) return false;
  // Looks past snapshots for a dialog action. Without one they belong to the time after the dialog
  // and stay queued.
  std::size_t ahead = next_;
  while (ahead < events_.size() && events_[ahead].kind == ScriptedEventKind::kSnapshot) ++ahead;
  if (ahead == events_.size() || events_[ahead].kind != ScriptedEventKind::kDialog) return false;
  const ScriptedEvent event = events_[next_++];
  // Nothing else moves the clock to the event's time here. The event is already out of the queue,
  // so idle work that pumps cannot deliver it too.
  WaitInDialog(stretch_start_ + event.ms);
  // The run may have ended during the wait; the event is then dropped.
  if (stopped_) return false;
  if (event.kind == ScriptedEventKind::kSnapshot) {
    snapshots_.push_back(Capture(event.text, last_sink_));
  } else {
    ApplyDialogAction(event);
  }
  return true;
}

void HeadlessPlatform::WaitInDialog(std::uint32_t ms) {
  // Asking ReachedStop before each step keeps now_ below the stop time, so the subtraction from
  // *stop_ms_ cannot wrap and no step is zero.
  while (now_ < ms && !ReachedStop(last_sink_)) {
    // A wait of 40 ms runs as 15, 15 and 10, with idle work after each.
    std::uint32_t step = std::min(kModalStepMs, ms - now_);
    // The run's end is seen at its very moment.
    if (stop_ms_) step = std::min(step, *stop_ms_ - now_);
    Sleep(step);
    RunModalIdle();
  }
  // Catches a stop that falls on the end of the wait, where the loop's first condition fails
  // before ReachedStop is asked.
  ReachedStop(last_sink_);
}

void HeadlessPlatform::ApplyDialogAction(const ScriptedEvent& event) {
  DialogModel* model = nullptr;
  if (!modal_dialogs_.empty()) {
    // A modal dialog takes the action ahead of the tool windows, as it blocks them while open.
    model = modal_dialogs_.back();
  } else if (!tool_windows_.empty()) {
    model = tool_windows_.back();
  }
  if (model == nullptr) {
    ReportInputError(event, "no dialog is open");
    return;
  }
  const std::string error = model->Apply(event.dialog);
  if (!error.empty()) ReportInputError(event, error);
  LogDialog(*model);
  // A tool window closed by one of its own buttons is gone.
  if (!model->IsOpen()) std::erase(tool_windows_, model);
}

void HeadlessPlatform::ReportInputError(const ScriptedEvent& event, const std::string& reason) {
  ++input_errors_;
  std::cerr << "tsumugi: input";
  if (event.line > 0) std::cerr << " line " << event.line << " '" << event.source << "'";
  std::cerr << " at " << now_ << " ms: " << reason << "\n";
}

void HeadlessPlatform::HideToolWindow(DialogModel& model) { std::erase(tool_windows_, &model); }

// Any mode is granted as asked; it also decides which menu ChooseMenuItem searches.
DisplayMode HeadlessPlatform::SetDisplayMode(DisplayMode mode) {
  display_mode_ = mode;
  return mode;
}

void HeadlessPlatform::SetWindowPosition(int left, int top) {
  window_left_ = left;
  window_top_ = top;
}

// Nothing is launched: the target is only recorded, and an empty one is refused.
bool HeadlessPlatform::OpenDocument(const std::string& target_utf8) {
  if (target_utf8.empty()) return false;
  opened_documents_.push_back(target_utf8);
  return true;
}

}  // namespace tsumugi
