// The real window on an X display. What it shows, read back from the display itself: the game
// screen after whole and partial presents, under a popup menu, and after it closes; and when
// it may sleep until input. Runs only on the Xvfb display its test entry starts
// (tests/CMakeLists.txt), not on a desktop's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/recording_sink.h"
#include "platform/sdl_platform.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tsumugi {
namespace {

constexpr int kWidth = kGameScreenWidth;
constexpr int kHeight = kGameScreenHeight;
constexpr const char* kCaption = "window pixels test";

// The display as another client sees it.
class DisplayReader {
 public:
  DisplayReader() : display_(XOpenDisplay(nullptr)) {}
  ~DisplayReader() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Open() const { return display_ != nullptr; }

  // The top-level window with the caption, searched among the root's children.
  Window FindWindow() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display_, children[i], &name) && name != nullptr) {
          if (std::strcmp(name, kCaption) == 0) found = children[i];
          XFree(name);
        }
      }
      if (children != nullptr) XFree(children);
    }
    return found;
  }

  // The first game pixel of `area` that differs from `bgr`, as text; empty when all match.
  std::string Mismatch(Window window, const std::vector<std::uint8_t>& bgr, ScreenRect area) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return "no window attributes";
    // The game screen fills the window's width below the menu bar.
    const int top = attributes.height - kHeight;
    XImage* image =
        XGetImage(display_, window, area.x, top + area.y, static_cast<unsigned>(area.width),
                  static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr) return "no image";
    std::string mismatch;
    for (int y = 0; y < area.height && mismatch.empty(); ++y) {
      for (int x = 0; x < area.width && mismatch.empty(); ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        const std::uint8_t* want =
            &bgr[(static_cast<std::size_t>(area.y + y) * kWidth + area.x + x) * 3];
        const unsigned long expected = (static_cast<unsigned long>(want[2]) << 16) |
                                       (static_cast<unsigned long>(want[1]) << 8) | want[0];
        if ((pixel & 0xFFFFFF) != expected) {
          mismatch = "pixel " + std::to_string(area.x + x) + "," + std::to_string(area.y + y) +
                     " shows " + std::to_string(pixel & 0xFFFFFF) + ", not " +
                     std::to_string(expected);
        }
      }
    }
    XDestroyImage(image);
    return mismatch;
  }

 private:
  Display* display_;
};

class XDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TSUMUGI_XVFB_TEST") == nullptr) GTEST_SKIP() << "not on a display of its own";
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(reader_.Open());
    platform_.SetCaption(kCaption);
    ASSERT_TRUE(platform_.Open()) << platform_.LastError();
    platform_.SetMainMenu({MakeMenuItem(1, "システム"), MakeMenuItem(2, "画面")});
    for (int i = 0; i < 200 && window_ == 0; ++i) {
      Frame();
      window_ = reader_.FindWindow();
    }
    ASSERT_NE(window_, 0u);
  }

  // One pass of the frame loop: the display is drawn when a frame period has passed.
  void Frame() {
    platform_.Sleep(20);
    platform_.PumpEvents(sink_);
  }

  void Paint(ScreenRect area, int seed) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        std::uint8_t* p = &screen_[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        p[0] = static_cast<std::uint8_t>(x + seed);
        p[1] = static_cast<std::uint8_t>(y * 3 + seed);
        p[2] = static_cast<std::uint8_t>((x ^ y) + seed * 7);
      }
    }
  }

  void Present(std::vector<ScreenRect> changed) {
    platform_.PresentScreen(screen_.data(), kWidth, kHeight, kWidth * 3, changed);
  }

  // Frames run until the display shows `area` of the screen, for a generous while.
  std::string ShownAfterFrames(ScreenRect area) {
    std::string mismatch;
    for (int i = 0; i < 100; ++i) {
      Frame();
      mismatch = reader_.Mismatch(window_, screen_, area);
      if (mismatch.empty()) return mismatch;
    }
    return mismatch;
  }

  DisplayReader reader_;
  SdlPlatform platform_;
  RecordingSink sink_;
  Window window_ = 0;
  std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(kWidth * kHeight * 3, 0);
};

constexpr ScreenRect kWhole{0, 0, kWidth, kHeight};

TEST_F(XDisplayTest, ShowsWholeAndPartialPresentsAndKeepsThemUnderAndAfterAPopup) {
  Paint(kWhole, 1);
  Present({kWhole});
  EXPECT_EQ(ShownAfterFrames(kWhole), "");

  // Two lines of text and a cell at the far corner, the rest unchanged.
  const std::vector<ScreenRect> lines{{20, 432, 760, 30}, {20, 470, 400, 30}, {790, 590, 10, 10}};
  for (const ScreenRect& line : lines) Paint(line, 2);
  Present(lines);
  EXPECT_EQ(ShownAfterFrames(kWhole), "");

  // A popup in the top left corner: the whole window is drawn while it is open, from what the
  // game screen holds, including what changed while it was open.
  platform_.ShowPopupMenu({MakeMenuItem(5, "スキップ"), MakeMenuItem(6, "ロード")}, 10, 10);
  const ScreenRect below_popup{300, 300, 500, 300};
  Paint({500, 500, 50, 50}, 3);
  Present({{500, 500, 50, 50}});
  EXPECT_EQ(ShownAfterFrames(below_popup), "");
  platform_.ClosePopupMenu();
  EXPECT_EQ(ShownAfterFrames(kWhole), "");

  // Partial presents go on after the whole window was drawn again.
  Paint({0, 0, 800, 1}, 4);
  Paint({0, 599, 800, 1}, 4);
  Present({{0, 0, 800, 1}, {0, 599, 800, 1}});
  EXPECT_EQ(ShownAfterFrames(kWhole), "");
}

TEST_F(XDisplayTest, SleepsUntilInputOnlyWhileItHasNothingToDrawItself) {
  Paint(kWhole, 1);
  Present({kWhole});
  ASSERT_EQ(ShownAfterFrames(kWhole), "");
  Frame();
  EXPECT_TRUE(platform_.SleepUntilInput(30));
  // An open popup follows the pointer and keeps drawing.
  platform_.ShowPopupMenu({MakeMenuItem(5, "スキップ")}, 10, 10);
  Frame();
  EXPECT_FALSE(platform_.SleepUntilInput(30));
  platform_.ClosePopupMenu();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(platform_.SleepUntilInput(30));
}

}  // namespace
}  // namespace tsumugi
