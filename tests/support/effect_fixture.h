#pragma once
// Running a small game to its snapshots, and reading pixels of the screens they took.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi::testing {

inline std::vector<HeadlessSnapshot> RunWithSnapshots(Engine& engine, const char* input,
                                                      std::uint32_t until_ms) {
  EXPECT_TRUE(engine.Start().ok);
  std::string error;
  EXPECT_TRUE(engine.platform.LoadInputText(input, &error)) << error;
  engine.RunUntil(until_ms);
  return engine.platform.TakeSnapshots();
}

inline Bgr ScreenPixel(const HeadlessSnapshot& shot, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 3;
  return {shot.screen[at], shot.screen[at + 1], shot.screen[at + 2]};
}

}  // namespace tsumugi::testing
