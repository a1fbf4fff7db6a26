/*
 * Checks which OpenGL renderer names count as drawing on the processor.
 */
#include "platform/renderer_choice.h"

#include <gtest/gtest.h>

namespace tsumugi {
namespace {

TEST(RendererChoice, TellsProcessorRasterisersFromGpus) {
  // "LLVM" alone must not decide: the AMD name contains it too, yet is a GPU. An empty name counts
  // as no software rasteriser.
  const struct {
    const char* gl_renderer;
    bool on_processor;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSoftwareRasterizer(c.gl_renderer), c.on_processor) << c.gl_renderer;
  }
}

}  // namespace
}  // namespace tsumugi
