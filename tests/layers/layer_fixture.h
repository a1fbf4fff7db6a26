#pragma once
// A started engine with backgrounds, sprites and masks in its picture archive, and commands
// run through the dispatcher as a script line would.

#include <cstring>
#include <string>

#include "script/command_table.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi::testing {

inline constexpr Bgr kRoomColour{10, 20, 30};
inline constexpr Bgr kHallColour{40, 50, 60};

// Sprite k (1..9) is 40x60 with its own blue level; its separate mask is opaque.
inline Bgr SpriteColour(int k) { return {static_cast<std::uint8_t>(20 * k), 100, 200}; }

// What an opaque mask makes of a colour byte: the weights add up to 255 against 256.
inline Bgr Opaque(Bgr c) {
  return {static_cast<std::uint8_t>(c[0] * 255 >> 8), static_cast<std::uint8_t>(c[1] * 255 >> 8),
          static_cast<std::uint8_t>(c[2] * 255 >> 8)};
}

// Colour and mask side by side: `colour` over an opaque mask.
inline Picture SideBySide(int width, int height, Bgr colour) {
  Picture both(2 * width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 2 * width; ++x) {
      std::uint8_t* p = both.Row(y) + x * 3;
      for (int c = 0; c < 3; ++c) p[c] = x < width ? colour[c] : 255;
    }
  }
  return both;
}

inline Pictures LayerPictures() {
  Pictures pictures{{"A01", SolidPicture(800, 600, kRoomColour)},
                    {"A02", SolidPicture(800, 600, kHallColour)}};
  for (int k = 1; k <= 6; ++k) {
    pictures["B0" + std::to_string(k)] = SolidPicture(40, 60, SpriteColour(k));
    pictures["M0" + std::to_string(k)] = SolidPicture(40, 60, {255, 255, 255});
  }
  pictures["B07"] = SolidPicture(40, 60, SpriteColour(7));  // no mask
  pictures["OV1"] = SideBySide(20, 20, {0, 0, 250});
  pictures["OV2"] = SolidPicture(100, 40, {200, 200, 200});
  return pictures;
}

class LayerEngine : public Engine {
 public:
  explicit LayerEngine(Scripts scripts = {}, Pictures pictures = LayerPictures())
      : Engine(WithMain(std::move(scripts)), pictures) {
    const StartupResult started = Start();
    EXPECT_TRUE(started.ok) << started.error;
  }

  TForm1& f() { return *form; }

  // Runs one command line ("@gra A01,4") through the command table.
  int Command(const std::string& line) {
    std::strncpy(f().script.saved.line.data(), line.c_str(), f().script.saved.line.size() - 1);
    const int index = MatchCommand(std::string_view(line).substr(1));
    EXPECT_GE(index, 0) << line;
    return index < 0 ? -1 : DispatchCommand(f(), index, f().script.saved.line.data());
  }

  Bgr Screen(int x, int y) { return PixelAt(f().PB, x, y); }

 private:
  static Scripts WithMain(Scripts scripts) {
    scripts.emplace("main", "");
    return scripts;
  }
};

}  // namespace tsumugi::testing
