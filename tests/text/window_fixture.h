#pragma once
// A started engine with a message window whose pictures are plain colours, so that every pixel
// on the screen can be told apart: the black scene, the window panel, the name plate, the
// click-wait mark and the ink of the text.

#include <string>

#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi::testing {

inline constexpr int kWindowX = 20;
inline constexpr int kWindowY = 400;
inline constexpr int kWindowY2 = 20;
inline constexpr int kWindowWidth = 760;
inline constexpr int kWindowHeight = 180;
inline constexpr int kTextX = 10;  // grid origin inside the window
inline constexpr int kTextY = 10;
inline constexpr int kPitchX = 13;
inline constexpr int kPitchY = 30;
inline constexpr int kNovelX = 50;
inline constexpr int kNovelY = 40;
inline constexpr int kNovelPitchY = 32;
inline constexpr int kMarkX = kWindowX + 700;
inline constexpr int kMarkY = kWindowY + 140;
inline constexpr int kMarkSize = 16;
inline constexpr int kMarkFrames = 4;

inline constexpr Bgr kSkinColour{90, 40, 20};
inline constexpr Bgr kPanelColour{89, 39, 19};  // the skin blended opaquely over the scene
inline constexpr Bgr kPlateColour{30, 160, 60};
inline constexpr Bgr kBlack{0, 0, 0};
inline constexpr int kSpeakerColour = 0x0080F0;  // NAME colour "F80"

inline Bgr MarkFrameColour(int frame) {
  return {static_cast<std::uint8_t>(40 * (frame + 1)), 0, 200};
}

// The name plate is inside the window for plain plates and above it for picture plates.
inline std::string WindowConfig(int np_type) {
  const std::string plate_y = np_type == 1 ? "-30" : "2";
  return "TITLE:テスト\nMAKER_REG:Software\\tsumugi-test\nGAME_ID:test\nKVD_GRA:1\nSPD_MAX:10\n"
         "NAME:1,ツムギ,F80\nNAME:2,ユイ,\n"
         "TXW_OFS_X:20\nTXW_OFS_Y:400\nTXW_OFS_Y2:20\nTXW_SIZE_X:760\nTXW_SIZE_Y:180\n"
         "TXW_COLOR_R:20\nTXW_COLOR_G:40\nTXW_COLOR_B:90\nTXW_ALPHA:255\nTXW_ALPHA2:128\n"
         "FONT_NAME:IPAGothic\nFONT_SIZE:20\n"
         "TX_OFS_X:10\nTX_OFS_Y:10\nTX_PITCH_X:13\nTX_PITCH_Y:30\nMOJI_MAX_X:40\nMOJI_MAX_Y:5\n"
         "TX2_OFS_X:50\nTX2_OFS_Y:40\nTX2_PITCH_X:13\nTX2_PITCH_Y:32\nMOJI_MAX2_X:40\n"
         "MOJI_MAX2_Y:15\n"
         "NP_OFS_X:10\nNP_OFS_Y:" +
         plate_y + "\nNP_SZ_X:160\nNP_SZ_Y:30\nNP_TYPE:" + std::to_string(np_type) +
         "\n"
         "CLICK_WAIT_OFS_X:700\nCLICK_WAIT_OFS_Y:140\nCLICK_WAIT_SIZE_X:16\n"
         "CLICK_WAIT_SIZE_Y:16\nCLICK_WAIT_PAT:4\nCLICK_WAIT_TIMING:1\n";
}

// `colour` over an opaque mask below it.
inline Picture Stacked(int width, int height, Bgr colour) {
  Picture both = SolidPicture(width, 2 * height, colour);
  for (int y = height; y < 2 * height; ++y) std::fill_n(both.Row(y), width * 3, 255);
  return both;
}

inline Pictures WindowPictures() {
  Pictures pictures;
  pictures["sys_tw"] = Stacked(kWindowWidth, kWindowHeight, kSkinColour);
  // The player's tint applies to the left half of the window only.
  Picture tint = SolidPicture(kWindowWidth, kWindowHeight, kBlack);
  for (int y = 0; y < kWindowHeight; ++y) std::fill_n(tint.Row(y), kWindowWidth / 2 * 3, 255);
  pictures["sys_tw1"] = tint;
  pictures["sys_np"] = Stacked(160, 30, kPlateColour);
  Picture mark = Stacked(kMarkSize * kMarkFrames, kMarkSize, kBlack);
  for (int frame = 0; frame < kMarkFrames; ++frame) {
    const Bgr colour = MarkFrameColour(frame);
    for (int y = 0; y < kMarkSize; ++y) {
      for (int x = 0; x < kMarkSize; ++x) {
        std::copy(colour.begin(), colour.end(), mark.Row(y) + (frame * kMarkSize + x) * 3);
      }
    }
  }
  pictures["sys_clickw"] = mark;
  pictures["sys_gaiji"] = SolidPicture(24, 24, {255, 255, 255});
  return pictures;
}

struct CellRect {
  int x;
  int y;
  int width;
  int height;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// A character's glyph cell with its shadow, for a grid cell in normal or novel mode.
inline CellRect TextCell(int row, int column) {
  return {kWindowX + kTextX + column * kPitchX, kWindowY + kTextY + row * kPitchY, 33, 36};
}
inline CellRect NovelCell(int row, int column) {
  return {kNovelX + column * kPitchX, kNovelY + row * kNovelPitchY, 33, 36};
}
inline constexpr CellRect kWindowRect{kWindowX, kWindowY, kWindowWidth, kWindowHeight};
inline constexpr CellRect kMarkRect{kMarkX, kMarkY, kMarkSize, kMarkSize};

class TextEngine : public Engine {
 public:
  explicit TextEngine(const std::string& main, int np_type = 0,
                      Pictures pictures = WindowPictures())
      : Engine({{"main", main}, {"_config", WindowConfig(np_type)}}, pictures) {
    const StartupResult started = Start();
    EXPECT_TRUE(started.ok) << started.error;
  }

  TForm1& f() { return *form; }

  // One frame-loop pass, with the screen presented.
  void Pass() {
    ProcessMessages(f());
    AppIdle(f());
    ProcessMessages(f());
  }

  // Runs until the runner waits for a click (or `limit_ms` of virtual time passed).
  void RunToWait(std::uint32_t limit_ms = 20000) {
    const std::uint32_t end = platform.Now() + limit_ms;
    while (f().script.saved.wait_state == kWaitNone && platform.Now() < end && !f().closed) Pass();
    ProcessMessages(f());
  }

  void Click() {
    platform.QueueClick(platform.Now(), 400, 300);
    Pass();
  }

  // The presented game screen.
  Picture Screen() const {
    Picture screen(platform.ScreenImageWidth(), platform.ScreenImageHeight());
    const std::vector<std::uint8_t> shown = platform.Screen();
    screen.pixels.assign(shown.begin(), shown.end());
    return screen;
  }
};

// Pixels of the area that are clearly brighter than `background`: the ink of white or
// coloured text over the dark window.
inline int InkPixels(const Picture& screen, const CellRect& area, Bgr background = kPanelColour) {
  int ink = 0;
  const int base = background[0] + background[1] + background[2];
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Bgr p = PixelAt(screen, x, y);
      if (p[0] + p[1] + p[2] > base + 90) ++ink;
    }
  }
  return ink;
}

// The brightest pixel of the area: where a glyph is fully opaque it is the text colour as the
// blend gives it.
inline Bgr BrightestPixel(const Picture& screen, const CellRect& area) {
  Bgr best{0, 0, 0};
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Bgr p = PixelAt(screen, x, y);
      if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) best = p;
    }
  }
  return best;
}

// What a fully opaque glyph makes of a text colour 0x00BBGGRR.
inline Bgr InkOf(int colour) {
  return {static_cast<std::uint8_t>(((colour >> 16) & 0xFF) * 255 >> 8),
          static_cast<std::uint8_t>(((colour >> 8) & 0xFF) * 255 >> 8),
          static_cast<std::uint8_t>((colour & 0xFF) * 255 >> 8)};
}

}  // namespace tsumugi::testing
