#include "platform/sdl_platform.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <future>
#include <thread>

#include "platform/font_match.h"
#include "platform/imgui_menus.h"
#include "platform/imgui_sdl_renderer.h"
#include "platform/imgui_theme.h"
#include "platform/key_names.h"
#include "platform/pixel_convert.h"
#include "platform/renderer_choice.h"
#include "platform/ui_font.h"
#include "platform/window_icon.h"
#include "platform/x11_screen_sender.h"

namespace tsumugi {
namespace {

constexpr float kUiFontPixels = 16;
// Effect loops pump every frame; drawing no more often than this keeps them cheap.
constexpr std::uint32_t kFramePeriodMs = 15;
// ImGui settles hover and open/close changes over a frame or two after an input.
constexpr int kUiFramesAfterInput = 2;
constexpr int kUiFramesAfterPopup = 3;
constexpr std::uint32_t kModalFramePeriodMs = 15;
// A remembered window position must leave this much of the window on some display.
constexpr int kVisibleMargin = 64;
constexpr const char* kPopupId = "##popup_menu";
// More changed areas than this waiting for a frame are drawn as a whole window.
constexpr std::size_t kMaxChangedAreas = 32;
// Idle passes skip SDL's event pump while the display sends nothing; it still runs this often
// for what it does besides reading the display (signals, the screen saver, input methods).
constexpr std::uint32_t kIdlePumpPeriodMs = 100;

std::optional<MouseButton> FromSdlButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::kLeft;
    case SDL_BUTTON_RIGHT:
      return MouseButton::kRight;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::kMiddle;
    default:
      return std::nullopt;
  }
}

void ConvertRows(const std::uint8_t* bgr, int stride, std::uint8_t* bgrx, int pitch, int width,
                 int height) {
  for (int y = 0; y < height; ++y) {
    BgrToBgrx(bgr + static_cast<std::ptrdiff_t>(y) * stride,
              bgrx + static_cast<std::ptrdiff_t>(y) * pitch, static_cast<std::size_t>(width));
  }
}

std::uint8_t ButtonBit(MouseButton button) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(button));
}

bool Contains(const ScreenRect& rect, int x, int y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

bool OnSomeDisplay(int x, int y, int width) {
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    const ScreenRect area{bounds.x, bounds.y, bounds.w - kVisibleMargin, bounds.h - kVisibleMargin};
    if (Contains(area, x, y) || Contains(area, x + width - kVisibleMargin, y)) return true;
  }
  return false;
}

}  // namespace

SdlPlatform::SdlPlatform() {
  // Ctrl+C in a terminal ends the program as usual instead of asking the game to quit, and a
  // click that focuses the window also reaches the game, as players expect.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

SdlPlatform::~SdlPlatform() {
  children_.Reap();
  if (audio_starting_.valid()) audio_starting_.wait();  // SDL_Quit must not run beside it
  CloseAudio();
  if (imgui_ != nullptr) {
    imgui_renderer_.reset();
    if (imgui_sdl_started_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
  }
  font_.reset();  // the atlas read its bytes, so only after the context
  screen_sender_.reset();
  if (screen_texture_ != nullptr) SDL_DestroyTexture(screen_texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  // Destroying the window also gives the display back its own mode.
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

bool SdlPlatform::Open() {
  if (window_ != nullptr) return true;
  // Fontconfig and the font file get ready while the display server answers SDL.
  auto font = std::async(std::launch::async, [] {
    return std::make_unique<UiFont>(FindJapaneseFont(), kUiFontPixels);
  });
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    last_error_ = SDL_GetError();
    return false;
  }
  sdl_started_ = true;

  IMGUI_CHECKVERSION();
  imgui_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in the game folder
  io.LogFilename = nullptr;
  ApplyTheme(ImGui::GetStyle());
  font_ = font.get();
  font_->NoteText(caption_);
  NoteMenuText(menu_bar_);
  font_->Build(*io.Fonts);
  menu_bar_height_ =
      static_cast<int>(std::lround(font_->PixelSize() + 2 * ImGui::GetStyle().FramePadding.y));
  reserved_bar_space_ = MenuBarShown() ? menu_bar_height_ : 0;

  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (requested_position_ &&
      OnSomeDisplay(requested_position_->x, requested_position_->y, kGameScreenWidth)) {
    x = requested_position_->x;
    y = requested_position_->y;
  }
  window_ =
      SDL_CreateWindow(caption_.empty() ? "tsumugi" : caption_.c_str(), x, y, kGameScreenWidth,
                       kGameScreenHeight + reserved_bar_space_, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    last_error_ = SDL_GetError();
    return false;
  }
  renderer_ = CreateWindowRenderer(window_);
  SDL_RendererInfo info{};
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) {
    last_error_ = SDL_GetError();
    return false;
  }
  software_renderer_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!CreateScreenTexture(kGameScreenWidth, kGameScreenHeight)) {
    last_error_ = SDL_GetError();
    return false;
  }
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window_)) {
    last_error_ = "the menu library cannot use the window";
    return false;
  }
  imgui_sdl_started_ = true;
  imgui_renderer_ = std::make_unique<ImGuiSdlRenderer>(renderer_);
  if (!imgui_renderer_->UploadFonts()) {
    last_error_ = SDL_GetError();
    return false;
  }
  SetWindowIcon(window_);
  x11_peek_.emplace(window_);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  RenderFrame();
  // Probing the sound servers and parsing the sound library's configuration takes tens of
  // milliseconds; it runs while the engine reads its game data. Every hint is set by now, so
  // nothing on this thread writes what the audio start reads.
  audio_starting_ = std::async(std::launch::async, [] {
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_TLSCleanup();  // SDL's per-thread error state; not an SDL thread, so nothing frees it
    return started;
  });
  return true;
}

bool SdlPlatform::CreateScreenTexture(int width, int height) {
  if (screen_texture_ != nullptr) SDL_DestroyTexture(screen_texture_);
  // Both formats hold B, G, R, A bytes, as the conversion writes them; the window's own format
  // makes the software renderer's copy a plain one.
  const std::uint32_t window_format = SDL_GetWindowPixelFormat(window_);
  texture_format_ =
      window_format == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  screen_texture_ =
      SDL_CreateTexture(renderer_, texture_format_, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (screen_texture_ == nullptr) return false;
  texture_width_ = width;
  texture_height_ = height;
  SDL_SetTextureScaleMode(screen_texture_,
                          smooth_scaling_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(screen_texture_, SDL_BLENDMODE_NONE);
  // A new streaming texture holds garbage; the screen starts black.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen_texture_, nullptr, &pixels, &pitch) != 0) return false;
  for (int y = 0; y < height; ++y) {
    std::fill_n(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                static_cast<std::size_t>(width) * 4, std::uint8_t{0});
  }
  SDL_UnlockTexture(screen_texture_);
  changed_game_areas_.clear();
  // A new segment of shared memory reads zero: black, as the texture.
  screen_sender_ = software_renderer_ ? X11ScreenSender::Open(window_, width, height) : nullptr;
  texture_behind_.clear();
  window_repaint_ = true;
  return true;
}

std::uint32_t SdlPlatform::Milliseconds() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SdlPlatform::Sleep(std::uint32_t ms) {
  // Until the clock reads `ms` more, not `ms` from now: the frame loop's deadlines are whole
  // milliseconds of this clock, and sleeping past the fraction would stretch every frame.
  const auto now = std::chrono::milliseconds(Milliseconds());
  std::this_thread::sleep_until(start_ + now + std::chrono::milliseconds(ms));
}

bool SdlPlatform::SleepUntilInput(std::uint32_t ms) {
  if (!x11_peek_ || !x11_peek_->Watching() || in_modal_ || PumpsEveryPass() || screen_changed_ ||
      window_repaint_) {
    return false;
  }
  const std::uint32_t since_pump = Milliseconds() - last_pump_ms_;
  const std::uint32_t until_pump =
      since_pump < kIdlePumpPeriodMs ? kIdlePumpPeriodMs - since_pump : 0;
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) != SDL_TRUE) {
    x11_peek_->EventsWithin(static_cast<int>(std::min(ms, until_pump)));
  }
  return true;
}

DateTime SdlPlatform::LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     local.tm_wday};
}

void SdlPlatform::PumpEvents(EventSink& sink) {
  // Commands chosen while drawing the last frame; a handler may run a dialog that draws
  // frames of its own, so take them out first.
  std::vector<int> chosen;
  chosen.swap(chosen_commands_);
  for (int command : chosen) sink.OnMenuCommand(command);
  children_.Reap();
  if (window_ == nullptr) return;
  if (EventsMayWait()) {
    last_pump_ms_ = Milliseconds();
    drawn_since_pump_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (HandleEvent(event, &sink)) sink.OnCloseRequest();
    }
  }
  RenderIfDue();
  ApplyDialogActions();
}

bool SdlPlatform::PumpsEveryPass() const {
  // Right after input or drawing, and while menus or tool windows are open: an input method's
  // answer and events read while drawing do not show on the socket.
  return ui_frames_due_ > 0 || drawn_since_pump_ || popup_state_ != PopupState::kClosed ||
         menu_dropped_down_ || !tool_windows_.empty();
}

bool SdlPlatform::EventsMayWait() {
  if (PumpsEveryPass()) return true;
  if (Milliseconds() - last_pump_ms_ >= kIdlePumpPeriodMs) return true;
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE || !x11_peek_ ||
         !x11_peek_->Quiet();
}

bool SdlPlatform::HandleEvent(const SDL_Event& event, EventSink* sink) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  switch (event.type) {
    case SDL_QUIT:
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
      window_repaint_ = true;  // exposed, resized, restored: draw again
      return false;
    case SDL_SYSWMEVENT:
      if (screen_sender_) screen_sender_->NoteEvent(event);
      return false;
    case SDL_DROPFILE:
      if (sink != nullptr && event.drop.file != nullptr) sink->OnFileDropped(event.drop.file);
      SDL_free(event.drop.file);
      return false;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
      if (sink != nullptr) HandleMouse(event, *sink);
      return false;
    case SDL_TEXTINPUT:
      // An edit box may show it in the next frame.
      font_->NoteText(event.text.text);
      [[fallthrough]];
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
      if (sink != nullptr) HandleKey(event, *sink);
      return false;
    default:
      return false;
  }
}

void SdlPlatform::HandleMouse(const SDL_Event& event, EventSink& sink) {
  const ScreenRect placed = FitGameScreen(GameArea(), kGameScreenWidth, kGameScreenHeight);
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      const int x = event.motion.x;
      const int y = event.motion.y;
      // While the game holds a button it keeps getting the pointer, pulled onto the screen.
      if (buttons_sent_ != 0) {
        const GamePoint p = WindowToGameClamped(placed, kGameScreenWidth, kGameScreenHeight, x, y);
        sink.OnMouseMove(p.x, p.y);
      } else if (!PointerBelongsToUi(x, y)) {
        if (auto p = WindowToGame(placed, kGameScreenWidth, kGameScreenHeight, x, y)) {
          sink.OnMouseMove(p->x, p->y);
        }
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN: {
      const std::optional<MouseButton> button = FromSdlButton(event.button.button);
      if (!button || PointerBelongsToUi(event.button.x, event.button.y)) return;
      const auto p =
          WindowToGame(placed, kGameScreenWidth, kGameScreenHeight, event.button.x, event.button.y);
      if (!p) return;
      buttons_sent_ |= ButtonBit(*button);
      sink.OnMouseDown(*button, p->x, p->y);
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      // Only a release whose press the game saw, so that it always gets pairs.
      const std::optional<MouseButton> button = FromSdlButton(event.button.button);
      if (!button || (buttons_sent_ & ButtonBit(*button)) == 0) return;
      buttons_sent_ &= static_cast<std::uint8_t>(~ButtonBit(*button));
      const GamePoint p = WindowToGameClamped(placed, kGameScreenWidth, kGameScreenHeight,
                                              event.button.x, event.button.y);
      sink.OnMouseUp(*button, p.x, p.y);
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (popup_state_ != PopupState::kClosed || menu_dropped_down_) return;
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches != 0) sink.OnMouseWheel(notches * kWheelNotch);
      return;
    }
    default:
      return;
  }
}

void SdlPlatform::HandleKey(const SDL_Event& event, EventSink& sink) {
  // A tool window's edit box takes what is typed.
  const bool menus_have_keys = popup_state_ != PopupState::kClosed || menu_dropped_down_ ||
                               (!tool_windows_.empty() && ImGui::GetIO().WantTextInput);
  switch (event.type) {
    case SDL_KEYDOWN: {
      if (menus_have_keys) {
        if (event.key.keysym.sym == SDLK_ESCAPE) {
          ClosePopupMenu();
          close_bar_menus_ = menu_dropped_down_;
          ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
        }
        return;
      }
      // The desktop's full-screen keys belong to the window, not to the game.
      const SDL_Keycode sym = event.key.keysym.sym;
      if (sym == SDLK_F11 || (sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)) {
        if (event.key.repeat == 0) ToggleFullScreen(sink);
        return;
      }
      const std::optional<KeyInfo> info = FindKeyBySdlKeycode(event.key.keysym.sym);
      if (!info) return;
      sink.OnKeyDown(info->virtual_key);
      // Printable characters come as text input (with the shift state applied); the control
      // characters of Enter, Esc, Tab and Backspace come from the key itself.
      if (info->character != 0 && static_cast<unsigned char>(info->character) < 0x20) {
        sink.OnKeyPress(info->character);
      }
      return;
    }
    case SDL_KEYUP: {
      // Always delivered, so that a key held while a menu opened is not left pressed.
      if (const std::optional<KeyInfo> info = FindKeyBySdlKeycode(event.key.keysym.sym)) {
        sink.OnKeyUp(info->virtual_key);
      }
      return;
    }
    case SDL_TEXTINPUT: {
      if (menus_have_keys) return;
      for (const char* c = event.text.text; *c != '\0'; ++c) {
        if (*c >= 0x20 && *c < 0x7F) sink.OnKeyPress(*c);
      }
      return;
    }
    default:
      return;
  }
}

void SdlPlatform::PresentScreen(const std::uint8_t* bgr, int width, int height, int stride,
                                std::span<const ScreenRect> changed) {
  if (renderer_ == nullptr || bgr == nullptr || width <= 0 || height <= 0 || stride < width * 3) {
    return;
  }
  const ScreenRect whole{0, 0, width, height};
  if (width != texture_width_ || height != texture_height_) {
    if (!CreateScreenTexture(width, height)) return;
    changed = std::span<const ScreenRect>(&whole, 1);
  }
  // With a sender the screen's pixels are its own, and the texture catches up before a whole
  // frame is drawn from it.
  std::uint8_t* sender_pixels = screen_sender_ ? screen_sender_->WritablePixels() : nullptr;
  for (const ScreenRect& area : changed) {
    const int x0 = std::clamp(area.x, 0, width);
    const int y0 = std::clamp(area.y, 0, height);
    const SDL_Rect r{x0, y0, std::clamp(area.x + area.width, x0, width) - x0,
                     std::clamp(area.y + area.height, y0, height) - y0};
    if (r.w == 0 || r.h == 0) continue;
    const std::uint8_t* from = bgr + static_cast<std::ptrdiff_t>(r.y) * stride + r.x * 3;
    if (sender_pixels != nullptr) {
      const int pitch = screen_sender_->Pitch();
      ConvertRows(from, stride, sender_pixels + static_cast<std::ptrdiff_t>(r.y) * pitch + r.x * 4,
                  pitch, r.w, r.h);
      texture_behind_.push_back({r.x, r.y, r.w, r.h});
    } else {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(screen_texture_, &r, &pixels, &pitch) != 0) continue;
      ConvertRows(from, stride, static_cast<std::uint8_t*>(pixels), pitch, r.w, r.h);
      SDL_UnlockTexture(screen_texture_);
    }
    changed_game_areas_.push_back({r.x, r.y, r.w, r.h});
  }
  if (texture_behind_.size() > kMaxChangedAreas) {
    texture_behind_.assign(1, ScreenRect{0, 0, texture_width_, texture_height_});
  }
  if (changed_game_areas_.size() > kMaxChangedAreas) {
    changed_game_areas_.clear();
    window_repaint_ = true;
  }
  screen_changed_ = true;
  RenderIfDue();
}

void SdlPlatform::RenderIfDue() {
  if (window_ == nullptr || in_modal_) return;
  // Open menus and tool windows follow the pointer and must notice a click soon, so they keep
  // drawing.
  const bool ui_open =
      popup_state_ != PopupState::kClosed || menu_dropped_down_ || !tool_windows_.empty();
  if (!screen_changed_ && !window_repaint_ && ui_frames_due_ <= 0 && !ui_open) return;
  if (Milliseconds() - last_render_ms_ < kFramePeriodMs) return;
  if (CanRedrawChangedOnly()) {
    RedrawChangedOnly();
  } else {
    RenderFrame();
  }
}

bool SdlPlatform::CanRedrawChangedOnly() const {
  // The menus and dialogs are drawn over the window and follow the pointer: with any of them
  // on the way, or a scaled screen whose filtered edges would not meet, the whole window is
  // drawn.
  if (!software_renderer_ || window_repaint_ || ui_frames_due_ > 0 || in_modal_ ||
      popup_state_ != PopupState::kClosed || menu_dropped_down_ || !tool_windows_.empty() ||
      StripArea().width > 0 || font_->NeedsBuild()) {
    return false;
  }
  const ScreenRect target = GameTarget();
  return target.width == texture_width_ && target.height == texture_height_;
}

void SdlPlatform::CatchUpTexture() {
  if (!screen_sender_) return;
  const int pitch = screen_sender_->Pitch();
  for (const ScreenRect& area : texture_behind_) {
    const SDL_Rect r{area.x, area.y, area.width, area.height};
    SDL_UpdateTexture(
        screen_texture_, &r,
        screen_sender_->Pixels() + static_cast<std::ptrdiff_t>(area.y) * pitch + area.x * 4, pitch);
  }
  texture_behind_.clear();
}

void SdlPlatform::RedrawChangedOnly() {
  const ScreenRect placed = GameTarget();
  if (screen_sender_) {
    screen_sender_->Send(changed_game_areas_, placed.x, placed.y);
  } else {
    const SDL_Rect target{placed.x, placed.y, placed.width, placed.height};
    std::vector<SDL_Rect> shown;
    shown.reserve(changed_game_areas_.size());
    for (const ScreenRect& area : changed_game_areas_) {
      const SDL_Rect r{target.x + area.x, target.y + area.y, area.width, area.height};
      SDL_RenderSetClipRect(renderer_, &r);
      SDL_RenderCopy(renderer_, screen_texture_, nullptr, &target);
      shown.push_back(r);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    // The software renderer draws into the window's framebuffer; sending only these
    // rectangles of it is its present, made partial.
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
  }
  changed_game_areas_.clear();
  last_render_ms_ = Milliseconds();
  drawn_since_pump_ = true;
  screen_changed_ = false;
}

SdlPlatform::OutputScale SdlPlatform::WindowOutputScale() const {
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  if (window_width <= 0 || window_height <= 0) return {};
  return {true, static_cast<double>(output_width) / window_width,
          static_cast<double>(output_height) / window_height};
}

ScreenRect SdlPlatform::GameTarget() const {
  const ScreenRect placed = FitGameScreen(GameArea(), kGameScreenWidth, kGameScreenHeight);
  const OutputScale scale = WindowOutputScale();
  if (placed.width <= 0 || !scale.valid) return {0, 0, 0, 0};
  return {static_cast<int>(std::lround(placed.x * scale.x)),
          static_cast<int>(std::lround(placed.y * scale.y)),
          static_cast<int>(std::lround(placed.width * scale.x)),
          static_cast<int>(std::lround(placed.height * scale.y))};
}

void SdlPlatform::RenderFrame(const DialogKeys& keys) {
  for (const auto& window : tool_windows_) window->NoteText(*font_);
  if (modal_dialog_ != nullptr) modal_dialog_->NoteText(*font_);
  if (font_->NeedsBuild()) {
    font_->Build(*ImGui::GetIO().Fonts);
    imgui_renderer_->UploadFonts();
  }
  ImGui_ImplSDL2_NewFrame();
  // The backend reads SDL's desktop-wide pointer, which goes stale on X servers that send no
  // raw motion (Xvfb, synthetic input); the window's own pointer state follows its events.
  int pointer_x = 0;
  int pointer_y = 0;
  SDL_GetMouseState(&pointer_x, &pointer_y);
  if (SDL_GetMouseFocus() == window_) {
    ImGui::GetIO().MousePos = ImVec2(static_cast<float>(pointer_x), static_cast<float>(pointer_y));
  }
  if (const OutputScale scale = WindowOutputScale(); scale.valid) {
    ImGui::GetIO().DisplayFramebufferScale =
        ImVec2(static_cast<float>(scale.x), static_cast<float>(scale.y));
  }
  ImGui::NewFrame();

  MenuOutcome outcome;
  if (MenuBarShown()) {
    const int height =
        static_cast<int>(std::lround(DrawMainMenuBar(menu_bar_, outcome, close_bar_menus_)));
    if (height > 0 && height != menu_bar_height_) {
      menu_bar_height_ = height;
      UpdateMenuBarSpace();
    }
  }
  const ScreenRect strip = StripArea();
  if (strip.width > 0) DrawButtonStrip(strip_, strip, outcome);
  DrawPopupMenu();
  DrawDialogs(keys);
  ImGui::Render();
  menu_dropped_down_ = outcome.submenu_open;
  close_bar_menus_ = false;
  if (outcome.chosen) {
    chosen_commands_.push_back(*outcome.chosen);
    ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);  // let the menu close
  }

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  CatchUpTexture();
  const ScreenRect placed = GameTarget();
  const SDL_Rect target{placed.x, placed.y, placed.width, placed.height};
  if (target.w > 0) SDL_RenderCopy(renderer_, screen_texture_, nullptr, &target);
  imgui_renderer_->Render(ImGui::GetDrawData());
  SDL_RenderPresent(renderer_);

  last_render_ms_ = Milliseconds();
  drawn_since_pump_ = true;
  screen_changed_ = false;
  window_repaint_ = false;
  changed_game_areas_.clear();
  if (ui_frames_due_ > 0) --ui_frames_due_;
}

void SdlPlatform::DrawDialogs(const DialogKeys& keys) {
  std::vector<DialogAction> actions;
  for (const auto& window : tool_windows_) {
    const bool open = window->Draw({}, actions);
    for (DialogAction& action : actions) {
      pending_dialog_actions_.push_back({&window->Model(), std::move(action)});
    }
    actions.clear();
    if (!open) pending_dialog_actions_.push_back({&window->Model(), std::nullopt});
  }
  if (modal_dialog_ == nullptr) return;
  modal_dialog_->Draw(keys, actions);
  for (DialogAction& action : actions) {
    pending_dialog_actions_.push_back({&modal_dialog_->Model(), std::move(action)});
  }
}

bool SdlPlatform::ShowsDialog(const DialogModel* model) const {
  if (modal_dialog_ != nullptr && &modal_dialog_->Model() == model) return true;
  return std::any_of(tool_windows_.begin(), tool_windows_.end(),
                     [&](const auto& window) { return &window->Model() == model; });
}

void SdlPlatform::ApplyDialogActions() {
  // A callback may run a dialog that draws frames of its own, so take the actions out first.
  std::vector<PendingDialogAction> pending;
  pending.swap(pending_dialog_actions_);
  for (PendingDialogAction& done : pending) {
    DialogModel& model = *done.model;
    if (!ShowsDialog(&model) || !model.IsOpen()) continue;
    if (done.action) {
      model.Apply(*done.action);
    } else {
      model.Close(kDialogCancelled);
    }
    LogDialog(model);
    if (!model.IsOpen()) HideToolWindow(model);
    ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
  }
}

void SdlPlatform::ShowToolWindow(DialogModel& model) {
  tool_windows_.push_back(
      std::make_unique<ImGuiDialog>(model, false, ++dialog_serial_, imgui_renderer_.get()));
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
}

void SdlPlatform::HideToolWindow(DialogModel& model) {
  std::erase_if(tool_windows_, [&](const auto& window) { return &window->Model() == &model; });
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
}

void SdlPlatform::DrawPopupMenu() {
  switch (popup_state_) {
    case PopupState::kClosed:
      return;
    case PopupState::kOpening: {
      ImGui::OpenPopup(kPopupId);
      const ScreenRect placed = FitGameScreen(GameArea(), kGameScreenWidth, kGameScreenHeight);
      const GamePoint at = GameToWindow(placed, kGameScreenWidth, kGameScreenHeight,
                                        popup_position_.x, popup_position_.y);
      ImGui::SetNextWindowPos(ImVec2(static_cast<float>(at.x), static_cast<float>(at.y)));
      popup_state_ = PopupState::kOpen;
      [[fallthrough]];
    }
    case PopupState::kOpen: {
      if (!ImGui::BeginPopup(kPopupId)) {
        popup_state_ = PopupState::kClosed;  // a click outside closed it
        return;
      }
      MenuOutcome outcome;
      DrawMenuItems(popup_items_, outcome);
      ImGui::EndPopup();
      if (outcome.chosen) {
        chosen_commands_.push_back(*outcome.chosen);
        popup_state_ = PopupState::kClosed;
        ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
      }
      return;
    }
    case PopupState::kClosing:
      if (ImGui::BeginPopup(kPopupId)) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
      }
      popup_state_ = PopupState::kClosed;
      return;
  }
}

void SdlPlatform::RunModal(ImGuiDialog& dialog) {
  const bool outer = in_modal_;
  ImGuiDialog* const outer_dialog = modal_dialog_;
  in_modal_ = true;
  modal_dialog_ = &dialog;
  // The dialog takes the pointer: a release of a press the game saw will not reach it.
  buttons_sent_ = 0;
  ClosePopupMenu();
  bool close_requested = false;
  while (dialog.Model().IsOpen() && !close_requested) {
    DialogKeys keys;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_KEYDOWN) {
        const SDL_Keycode sym = event.key.keysym.sym;
        keys.accept = keys.accept || sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
        keys.cancel = keys.cancel || sym == SDLK_ESCAPE;
        keys.up += sym == SDLK_UP ? 1 : 0;
        keys.down += sym == SDLK_DOWN ? 1 : 0;
      }
      if (HandleEvent(event, nullptr)) close_requested = true;
    }
    if (close_requested) break;
    RunModalIdle();
    RenderFrame(keys);
    ApplyDialogActions();
    if (dialog.Model().IsOpen()) SDL_Delay(kModalFramePeriodMs);
  }
  modal_dialog_ = outer_dialog;
  in_modal_ = outer;
  window_repaint_ = true;
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
}

void SdlPlatform::ShowModalDialog(DialogModel& model) {
  if (window_ == nullptr) {
    // Nobody can see it: say what it said where someone may read it.
    for (const DialogControl& control : model.controls) {
      if (control.kind == ControlKind::kLabel) {
        std::fprintf(stderr, "%s: %s\n", model.caption.c_str(), control.caption.c_str());
      }
    }
  } else {
    ImGuiDialog dialog(model, true, ++dialog_serial_, imgui_renderer_.get());
    RunModal(dialog);
  }
  // Closing the window while asked counts as Escape.
  if (model.IsOpen()) CancelDialog(model);
}

void SdlPlatform::SetCaption(const std::string& caption_utf8) {
  caption_ = caption_utf8;
  if (font_) font_->NoteText(caption_);
  if (window_ != nullptr) SDL_SetWindowTitle(window_, caption_.c_str());
}

void SdlPlatform::NoteMenuText(const std::vector<MenuItem>& items) {
  if (!font_) return;
  for (const MenuItem& item : items) {
    font_->NoteText(item.caption);
    NoteMenuText(item.items);
  }
}

void SdlPlatform::SetMainMenu(const std::vector<MenuItem>& bar) {
  menu_bar_ = bar;
  NoteMenuText(menu_bar_);
  UpdateMenuBarSpace();
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
}

void SdlPlatform::ShowPopupMenu(const std::vector<MenuItem>& items, int x, int y) {
  popup_items_ = items;
  NoteMenuText(popup_items_);
  popup_position_ = {std::clamp(x, 0, kGameScreenWidth - 1),
                     std::clamp(y, 0, kGameScreenHeight - 1)};
  popup_state_ = PopupState::kOpening;
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterPopup);
}

void SdlPlatform::ClosePopupMenu() {
  if (popup_state_ == PopupState::kOpening) popup_state_ = PopupState::kClosed;
  if (popup_state_ == PopupState::kOpen) popup_state_ = PopupState::kClosing;
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
}

bool SdlPlatform::IsPopupMenuOpen() {
  return popup_state_ == PopupState::kOpening || popup_state_ == PopupState::kOpen;
}

void SdlPlatform::SetFullScreenStrip(const std::vector<MenuItem>& buttons) {
  strip_ = buttons;
  NoteMenuText(strip_);
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
}

void SdlPlatform::ShowFullScreenStrip(bool shown) {
  if (strip_shown_ == shown) return;
  strip_shown_ = shown;
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
}

bool SdlPlatform::MenuBarShown() const {
  return !menu_bar_.empty() && display_mode_ == DisplayMode::kWindow;
}

void SdlPlatform::UpdateMenuBarSpace() {
  if (display_mode_ != DisplayMode::kWindow) return;
  const int wanted = MenuBarShown() ? menu_bar_height_ : 0;
  if (wanted == reserved_bar_space_) return;
  // The window grows or shrinks by the bar, so the game screen keeps its size.
  if (window_ != nullptr) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_SetWindowSize(window_, width, std::max(1, height + wanted - reserved_bar_space_));
    window_repaint_ = true;
  }
  reserved_bar_space_ = wanted;
}

ScreenRect SdlPlatform::GameArea() const {
  int width = 0;
  int height = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
  const int bar = MenuBarShown() ? menu_bar_height_ : 0;
  return {0, bar, width, std::max(0, height - bar)};
}

ScreenRect SdlPlatform::StripArea() const {
  if (!strip_shown_ || strip_.empty() || display_mode_ == DisplayMode::kWindow) return {};
  const ScreenRect placed = FitGameScreen(GameArea(), kGameScreenWidth, kGameScreenHeight);
  return {placed.x, placed.y, placed.width, static_cast<int>(std::ceil(ButtonStripHeight()))};
}

bool SdlPlatform::PointerBelongsToUi(int x, int y) const {
  if (popup_state_ != PopupState::kClosed || menu_dropped_down_) return true;
  if (!tool_windows_.empty() && ImGui::GetIO().WantCaptureMouse) return true;
  if (MenuBarShown() && y < menu_bar_height_) return true;
  return Contains(StripArea(), x, y);
}

DisplayMode SdlPlatform::SetDisplayMode(DisplayMode mode) {
  if (window_ == nullptr) return DisplayMode::kWindow;
  if (mode == display_mode_) return mode;
  if (display_mode_ == DisplayMode::kWindow) {
    SDL_GetWindowPosition(window_, &window_geometry_.x, &window_geometry_.y);
    SDL_GetWindowSize(window_, &window_geometry_.width, &window_geometry_.height);
    saved_bar_space_ = reserved_bar_space_;
  }
  SDL_SetWindowFullscreen(window_, 0);
  DisplayMode reached = DisplayMode::kWindow;
  if (mode == DisplayMode::kExclusive && EnterExclusiveFullScreen()) {
    reached = DisplayMode::kExclusive;
  } else if (mode == DisplayMode::kBorderless && CoverDesktop()) {
    reached = DisplayMode::kBorderless;
  }
  if (reached == DisplayMode::kWindow) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, window_geometry_.width, window_geometry_.height);
    SDL_SetWindowPosition(window_, window_geometry_.x, window_geometry_.y);
    reserved_bar_space_ = saved_bar_space_;
  }
  display_mode_ = reached;
  UpdateMenuBarSpace();
  buttons_sent_ = 0;
  window_repaint_ = true;
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
  return reached;
}

bool SdlPlatform::EnterExclusiveFullScreen() {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_DisplayMode wanted{};
  wanted.w = kGameScreenWidth;
  wanted.h = kGameScreenHeight;
  SDL_DisplayMode closest{};
  SDL_DisplayMode reached{};
  if (SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr &&
      closest.w == kGameScreenWidth && closest.h == kGameScreenHeight &&
      SDL_SetWindowDisplayMode(window_, &closest) == 0 &&
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0 &&
      SDL_GetCurrentDisplayMode(display, &reached) == 0 && reached.w == kGameScreenWidth &&
      reached.h == kGameScreenHeight) {
    return true;
  }
  // The display has no 800x600 mode, or took the request without switching (an X server
  // without mode switching): cover the desktop and scale the game screen into it instead.
  SDL_SetWindowFullscreen(window_, 0);
  return CoverDesktop();
}

bool SdlPlatform::CoverDesktop() {
  // Without a window manager nobody moves or sizes the window for full screen: the game
  // screen would be scaled for the desktop into the window as it stood, and cut off.
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  }
  return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

DisplayMode SdlPlatform::CurrentDisplayMode() const { return display_mode_; }

void SdlPlatform::SetWindowScale(int scale) {
  window_scale_ = std::clamp(scale, 1, kMaxWindowScale);
  const int width = kGameScreenWidth * window_scale_;
  const int height = kGameScreenHeight * window_scale_ + reserved_bar_space_;
  if (display_mode_ != DisplayMode::kWindow) {
    window_geometry_.width = width;
    window_geometry_.height = height;
    return;
  }
  if (window_ == nullptr) return;
  SDL_SetWindowSize(window_, width, height);
  screen_changed_ = true;
  ui_frames_due_ = std::max(ui_frames_due_, kUiFramesAfterInput);
}

void SdlPlatform::SetSmoothScaling(bool smooth) {
  smooth_scaling_ = smooth;
  if (screen_texture_ == nullptr) return;
  SDL_SetTextureScaleMode(screen_texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  screen_changed_ = true;
}

std::vector<std::string> SdlPlatform::FontFamilies() { return JapaneseFontFamilies(); }

int SdlPlatform::ScreenWidth() { return DesktopBounds().width; }

int SdlPlatform::ScreenHeight() { return DesktopBounds().height; }

ScreenRect SdlPlatform::DesktopBounds() const {
  SDL_DisplayMode mode{};
  const int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) {
    // Unknown: a desktop as large as the game screen, which asks for no special handling.
    return {0, 0, kGameScreenWidth, kGameScreenHeight};
  }
  return {0, 0, mode.w, mode.h};
}

void SdlPlatform::SetWindowPosition(int left, int top) {
  if (window_ == nullptr) {
    requested_position_ = GamePoint{left, top};
    return;
  }
  if (display_mode_ != DisplayMode::kWindow) {
    window_geometry_.x = left;  // where the window goes back to
    window_geometry_.y = top;
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // A place remembered from another monitor layout must not lose the window off-screen.
  if (!OnSomeDisplay(left, top, width)) {
    left = SDL_WINDOWPOS_CENTERED;
    top = SDL_WINDOWPOS_CENTERED;
  }
  SDL_SetWindowPosition(window_, left, top);
}

void SdlPlatform::GetWindowPosition(int& left, int& top) {
  left = 0;
  top = 0;
  if (window_ != nullptr) SDL_GetWindowPosition(window_, &left, &top);
}

bool SdlPlatform::OpenDocument(const std::string& target_utf8) {
  if (target_utf8.empty()) return false;
  return children_.Spawn(OpenDocumentCommand(target_utf8));
}

bool SdlPlatform::StartAudio() {
  if (audio_started_) return true;
  const bool started =
      audio_starting_.valid() ? audio_starting_.get() : SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!started) return false;
  audio_started_ = true;
  sdl_started_ = true;
  return true;
}

bool SdlPlatform::HasAudioDevice() { return StartAudio() && SDL_GetNumAudioDevices(0) > 0; }

bool SdlPlatform::OpenAudio(AudioSource& source) {
  CloseAudio();
  if (!StartAudio()) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;  // 23 ms: short enough for a click to cut a voice at once
  wanted.callback = [](void* user, Uint8* stream, int bytes) {
    static_cast<AudioSource*>(user)->RenderAudio(reinterpret_cast<std::int16_t*>(stream),
                                                 bytes / 4);
  };
  wanted.userdata = &source;
  // No changes allowed: SDL converts to whatever the device really takes.
  SDL_AudioSpec obtained{};
  audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (audio_device_ == 0) return false;
  SDL_PauseAudioDevice(audio_device_, 0);
  return true;
}

void SdlPlatform::CloseAudio() {
  // Closing waits for a running callback to return.
  if (audio_device_ != 0) SDL_CloseAudioDevice(audio_device_);
  audio_device_ = 0;
}

bool SdlPlatform::WindowActive() {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace tsumugi
