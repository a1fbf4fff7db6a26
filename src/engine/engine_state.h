#pragma once
// The engine-wide state values through which the areas hand control to each other.

#include <cstdint>

namespace tsumugi {

// Which screen owns input and the frame loop.
enum ScreenMode : int {
  kScreenStory = 0,
  kScreenHiddenWindow = 1,
  kScreenStaffRoll = 3,
  kScreenMap = 4,
  kScreenScrollingRoll = 5,
  kScreenViewer = 6,
  kScreenScroll = 7,
  kScreenRecollection = 8,
  kScreenRewind = 9,
  kScreenStatus = 10,
};

// Why the runner is waiting.
enum WaitState : int {
  kWaitNone = 0,
  kWaitPage = 1,
  kWaitLine = 2,
  kWaitPageTilde = 4,  // a `~` page end: the click that ends it keeps the voice
  kWaitPlus = 5,       // a `+` line: a page wait without the click-wait mark
};

// The waits that end with a new page: a click or auto mode turns the page.
inline bool IsPageWait(int wait_state) {
  return wait_state == kWaitPage || wait_state == kWaitPageTilde || wait_state == kWaitPlus;
}

// What an effect loop is asked to do by input that arrived while it ran.
enum AbortRequest : int { kAbortNone = 0, kAbortClick = 1, kAbortClose = 2 };

struct EngineState {
  int screen_mode = kScreenStory;
  int wait_state = kWaitNone;
  int skip_mode = 0;
  int auto_countdown = 0;
  int tick_wait = 0;
  int char_delay = 1;
  int click_guard = 0;
  int choice_kind = 0;
  int question_state = 0;
  bool backlog_open = false;
  bool config_screen_active = false;
  bool modal_lock = false;
  bool menu_lock = false;
  bool effect_loop = false;
  int abort_request = kAbortNone;
  bool voice_wait = false;
  bool rest_of_page = false;
  bool runner_enabled = false;
  int runner_hold = 0;
  bool start_request = false;
  bool exit_request = false;
  std::uint32_t frame_counter = 0;
  std::uint32_t tick_counter = 0;
  int replay_origin = 0;
  int full_screen_state = 0;  // the SMode setting
  bool display_mode_changed = false;
  bool sound_device_present = false;
  bool read_flag = false;  // the last @mark was already read
  bool trace_mode = false;
};

}  // namespace tsumugi
