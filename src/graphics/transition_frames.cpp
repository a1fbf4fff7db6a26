/*
 * Turns a transition number into a job and draws any position of that job. PrepareTransition fixes
 * the frame count, interval, pacing and all random choices up front; DrawTransitionFrame then
 * picks the drawing function by effect. Each drawing function rebuilds its frame from the two
 * source pictures, so nothing carries over between positions except scratch memory in the job,
 * which is rewritten before use. The final position bypasses the effects and copies the new
 * picture, so the effects only have to come close to it.
 */
#include "graphics/transition_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/blend.h"
#include "graphics/screen_buffers.h"

namespace tsumugi {
namespace {

constexpr int kW = kScreenWidth;
constexpr int kH = kScreenHeight;
constexpr std::size_t kRowBytes = static_cast<std::size_t>(kW) * 3;
constexpr PixelRect kScreen{0, 0, kW, kH};

// Diagonal strips look at x + y, which runs up to this many pixels.
constexpr int kDiagonalSpan = kW + kH - 1;
// Room for two rows of the longest kind. The diagonal needs one mask of kDiagonalSpan pixels, and
// the dither needs a mask row followed by a scratch row.
constexpr std::size_t kRowWorkBytes = 2 * static_cast<std::size_t>(kDiagonalSpan) * 3;

constexpr int kTileColumns = 10;
constexpr int kTileWidth = 80;
constexpr int kTileHeight = 60;
// With this lead the first tile has weight 0 at step 0 and 16 at step 1, so the run opens on the
// untouched old picture.
constexpr int kTileLead = 16;  // empty list places before and after the tiles
constexpr int kTileCount = 100;

constexpr int kSegmentsPerFrame = 24;
constexpr int kSegmentCount = 2 * kH;

// Block sizes rise for the old picture and are read backwards for the new one, so the pictures
// change over at the coarsest size.
constexpr std::array<int, 10> kMosaicSizes{2, 3, 4, 6, 8, 12, 16, 20, 28, 40};

// The soft wipe's band: 32 pixels of new, then a ramp 0..255 towards old.
constexpr int kBandPixels = 288;
constexpr int kBandStart = -280;
constexpr int kBandMove = 8;
const std::array<std::uint8_t, 3 * kBandPixels> kBandMask = [] {
  std::array<std::uint8_t, 3 * kBandPixels> band{};
  for (int v = 0; v < 256; ++v) {
    // Byte 96 is the start of pixel 32. The last write is 96 + 255 * 3 + 2 = 863, the final byte
    // of the table.
    for (int c = 0; c < 3; ++c) band[96 + v * 3 + c] = static_cast<std::uint8_t>(v);
  }
  return band;
}();

// References only, so a Frame must not outlive the call that built it. Out can be const because it
// writes through the reference and not into the Frame.
struct Frame {
  const Picture& old_picture;
  const Picture& new_picture;
  Picture& out;

  const std::uint8_t* Old(int y) const { return old_picture.Row(y); }
  const std::uint8_t* New(int y) const { return new_picture.Row(y); }
  std::uint8_t* Out(int y) const { return out.Row(y); }
};

// The row functions work on raw pointers without bounds checks, so this test on stride and storage
// is what keeps rows 0 to kH - 1 inside each picture.
bool CoversScreen(const Picture& p) {
  return p.width >= kW && p.height >= kH && p.stride >= p.width * 3 &&
         p.pixels.size() >= static_cast<std::size_t>(p.stride) * kH;
}

// Copies pixels [x0, x1) of a row, clipped to the screen.
void CopyColumns(const std::uint8_t* src, std::uint8_t* dst, int x0, int x1) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kW);
  if (x0 < x1) std::memcpy(dst + x0 * 3, src + x0 * 3, static_cast<std::size_t>(x1 - x0) * 3);
}

// Copies `count` pixels from column src_x of one row to column dst_x of another.
void CopyShifted(const std::uint8_t* src, int src_x, std::uint8_t* dst, int dst_x, int count) {
  if (count > 0) std::memcpy(dst + dst_x * 3, src + src_x * 3, static_cast<std::size_t>(count) * 3);
}

void ShowWhole(const Frame& f, const Picture& picture) {
  for (int y = 0; y < kH; ++y) std::memcpy(f.Out(y), picture.Row(y), kRowBytes);
}

// out := set where the mask byte is 0xFF, else clear.
void SelectRow(const std::uint8_t* __restrict set, const std::uint8_t* __restrict clear,
               const std::uint8_t* __restrict mask, std::uint8_t* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<std::uint8_t>((set[i] & mask[i]) | (clear[i] & ~mask[i]));
  }
}

// out := src where the mask byte is 0xFF; other bytes of out stay.
void MergeRow(const std::uint8_t* __restrict src, const std::uint8_t* __restrict mask,
              std::uint8_t* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<std::uint8_t>((src[i] & mask[i]) | (out[i] & ~mask[i]));
  }
}

void MarkPixels(std::uint8_t* mask, int x0, int x1) {
  if (x0 < x1) std::memset(mask + x0 * 3, 0xFF, static_cast<std::size_t>(x1 - x0) * 3);
}

void DrawFade(const Frame& f, const TransitionJob& job, int i) {
  // A cross-fade with step 16 gives weights 0, 16, ... 256 at positions 0 to 16, where 256 is
  // entirely the new picture.
  BlendConstant(f.new_picture, f.old_picture, f.out, job.fade_start + job.fade_step * i, kScreen);
}

// Phase 1 lowers a threshold from 256 - step to above 0 (mask - a), phase 2 raises an offset
// from 0 below 256 (mask + a); each pixel changes over a soft band of grey levels.
void DrawMaskWipe(const Frame& f, TransitionJob& job, int i) {
  const int step = job.fade_step;
  // Number of positions in phase 1. Step 4 gives 63, with subtrahends 252 down to 4; phase 2 then
  // starts at offset 0, the unchanged mask. PrepareTransition computes the same value for the
  // frame count, so the two must change together.
  const int falling = (256 + step - 1) / step - 1;
  if (i < falling) {
    SubtractConstantSaturated(job.wipe_mask, job.work, 256 - step * (i + 1));
  } else {
    AddConstantSaturated(job.wipe_mask, job.work, step * (i - falling));
  }
  for (int y = 0; y < kH; ++y) {
    // The mask weighs the new picture, so bright mask areas change first. With step 4, grey 100
    // first shows at position 39 (100 - 96 = 4) and is saturated from position 102 (100 + 156).
    BlendMasked(f.Old(y), f.New(y), job.work.Row(y), f.Out(y), kRowBytes, ZeroMaskGroups::kBlend);
  }
}

void DrawStrips(const Frame& f, TransitionJob& job, int frame) {
  std::uint8_t* mask = job.row_work.data();
  // row_work still holds the mask of the previous frame, so it is cleared before marking.
  std::memset(mask, 0, kRowBytes);
  for (int j = 0; j < kW / 16; ++j)
    MarkPixels(mask, 16 * j, 16 * j + std::clamp(frame - j + 1, 0, 16));
  for (int y = 0; y < kH; ++y) SelectRow(f.New(y), f.Old(y), mask, f.Out(y), kRowBytes);
}

void DrawIris(const Frame& f, int radius) {
  // 64-bit arithmetic keeps the squares of the radius and of the candidates below from
  // overflowing.
  const long long r2 = static_cast<long long>(radius) * radius;
  for (int y = 0; y < kH; ++y) {
    std::memcpy(f.Out(y), f.Old(y), kRowBytes);
    const long long dy = y - kH / 2;
    if (dy * dy > r2) continue;
    // The double root is only an estimate; the two loops settle it on the largest integer whose
    // square fits. Radius 5 at dy 3 leaves 16, so half is 4 and the row shows 9 pixels, both ends
    // included.
    auto half = static_cast<long long>(std::sqrt(static_cast<double>(r2 - dy * dy)));
    while (half * half > r2 - dy * dy) --half;
    while ((half + 1) * (half + 1) <= r2 - dy * dy) ++half;
    const long long x0 = kW / 2 - std::min<long long>(half, kW);
    const long long x1 = kW / 2 + std::min<long long>(half, kW) + 1;
    CopyColumns(f.New(y), f.Out(y), static_cast<int>(x0), static_cast<int>(x1));
  }
}

// Tile at list place p fades in from step p - 16 to step p, 16 weight levels per step.
void DrawTiles(const Frame& f, const TransitionJob& job, int t) {
  for (int k = 0; k < kTileCount; ++k) {
    const int place = kTileLead + k;
    const int tile = job.tile_order[k];
    const PixelRect rect{(tile % kTileColumns) * kTileWidth, (tile / kTileColumns) * kTileHeight,
                         kTileWidth, kTileHeight};
    // At step 20, places up to 20 are complete, place 30 has weight 256 - 160 = 96, and places
    // from 36 on still show the old picture.
    const int weight = 256 - 16 * std::clamp(place - t, 0, 16);
    // Fully old or fully new tiles are copied without blending; during a run at most 15 tiles are
    // between the two.
    if (weight == 256 || weight == 0) {
      const Picture& from = weight == 256 ? f.new_picture : f.old_picture;
      for (int y = rect.y; y < rect.y + rect.height; ++y) {
        CopyColumns(from.Row(y), f.Out(y), rect.x, rect.x + rect.width);
      }
    } else {
      BlendConstant(f.new_picture, f.old_picture, f.out, weight, rect);
    }
  }
}

// Five pairs of lines per frame: even lines from the top, odd ones from the bottom.
bool LineRevealed(int line, int last, int frame) {
  const int reach = 10 * frame + 8;
  return line % 2 == 0 ? line <= reach : last - line <= reach;
}

void DrawRows(const Frame& f, int frame) {
  for (int y = 0; y < kH; ++y) {
    std::memcpy(f.Out(y), LineRevealed(y, kH - 1, frame) ? f.New(y) : f.Old(y), kRowBytes);
  }
}

void DrawColumns(const Frame& f, TransitionJob& job, int frame) {
  std::uint8_t* mask = job.row_work.data();
  // The column pattern is the same for every row, so one mask is built per frame and reused.
  for (int x = 0; x < kW; ++x) {
    std::memset(mask + x * 3, LineRevealed(x, kW - 1, frame) ? 0xFF : 0, 3);
  }
  for (int y = 0; y < kH; ++y) SelectRow(f.New(y), f.Old(y), mask, f.Out(y), kRowBytes);
}

// Cell (c, r) of 64x64 shows a square of half-size frame - c - r around its centre.
void DrawSquares(const Frame& f, int frame) {
  for (int y = 0; y < kH; ++y) {
    std::memcpy(f.Out(y), f.Old(y), kRowBytes);
    const int r = y / 64;
    const int cy = 64 * r + 32;
    for (int c = 0; 64 * c < kW; ++c) {
      // Half-size 32 fills the cell and 0 makes the row test below fail, so cells not yet started
      // draw nothing. Cells that overhang the right edge are clipped by CopyColumns.
      const int half = std::clamp(frame - c - r, 0, 32);
      if (y >= cy - half && y < cy + half) {
        CopyColumns(f.New(y), f.Out(y), 64 * c + 32 - half, 64 * c + 32 + half);
      }
    }
  }
}

void DrawMosaic(const Frame& f, int i) {
  const int steps = static_cast<int>(kMosaicSizes.size());
  if (i < steps) {
    Pixelate(f.old_picture, f.out, kMosaicSizes[i], kScreen);
  } else {
    // With ten sizes, position 10 reads index 9 (size 40) and position 19 reads index 0 (size 2).
    // Position 20 would read index -1, but DrawTransitionFrame handles that last position itself.
    Pixelate(f.new_picture, f.out, kMosaicSizes[2 * steps - 1 - i], kScreen);
  }
}

void DrawSoftWipe(const Frame& f, int i) {
  const int p = kBandStart + kBandMove * i;
  const int x0 = std::max(p, 0);
  const int x1 = std::min(p + kBandPixels, kW);
  // When the band hangs over the left edge its hidden part is skipped. At position 0, p is -280,
  // so columns 0 to 7 use mask levels 248 to 255, nearly all old picture.
  const std::uint8_t* band = kBandMask.data() + (x0 - p) * 3;
  for (int y = 0; y < kH; ++y) {
    CopyColumns(f.New(y), f.Out(y), 0, x0);
    if (x0 < x1) {
      // The new picture is the base here and the old one is weighed by the mask, the reverse of
      // DrawMaskWipe, because the band's zero bytes lie on its left, where the new picture has
      // arrived.
      BlendMasked(f.New(y) + x0 * 3, f.Old(y) + x0 * 3, band, f.Out(y) + x0 * 3,
                  static_cast<std::size_t>(x1 - x0) * 3, ZeroMaskGroups::kKeepBase);
    }
    CopyColumns(f.Old(y), f.Out(y), std::max(x1, x0), kW);
  }
}

void DrawSegments(const Frame& f, const TransitionJob& job, int frame) {
  // Segments 2y and 2y + 1 are the left and right parts of row y. Each appears once its rank falls
  // below this bound, and at frame 49 the bound reaches 1200, which covers all segments of 600
  // rows.
  const int revealed = kSegmentsPerFrame * (frame + 1);
  for (int y = 0; y < kH; ++y) {
    const int split = job.segment_split[y];
    const bool left = job.segment_rank[2 * y] < revealed;
    const bool right = job.segment_rank[2 * y + 1] < revealed;
    CopyColumns(left ? f.New(y) : f.Old(y), f.Out(y), 0, split);
    CopyColumns(right ? f.New(y) : f.Old(y), f.Out(y), split, kW);
  }
}

// Rounds towards minus infinity for positive b, where C++ division rounds towards zero.
// FloorDiv(-4, 8) is -1; a plain quotient of 0 would start rows 0 to 3 one frame late in DrawWave.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A band of 128 rows moves down 8 rows a frame from row -124; each frame a row spends in it
// moves its bytes 16 levels towards the new picture.
void DrawWave(const Frame& f, int frame) {
  for (int y = 0; y < kH; ++y) {
    // The first and last frames in which the band covers row y are worked out directly, so skipped
    // or repeated positions do not matter. Row 100 is covered from frame 13 to 28; at frame 20 it
    // has spent 8 frames there and gets 128 levels.
    const int first = std::max(0, FloorDiv(y - 4, 8) + 1);
    const int last = std::min(frame, FloorDiv(y + 124, 8));
    const int levels = 16 * std::max(0, last - first + 1);
    if (levels == 0) {
      std::memcpy(f.Out(y), f.Old(y), kRowBytes);
    } else if (levels >= 255) {
      std::memcpy(f.Out(y), f.New(y), kRowBytes);
    } else {
      StepTowards(f.Old(y), f.New(y), f.Out(y), kRowBytes, levels);
    }
  }
}

// Strip c covers x + y in [20c, 20c + w); by frame F it has grown to F - c + 1 of its 20
// pixels. One mask over x + y serves every row, shifted by the row number.
void DrawDiagonal(const Frame& f, TransitionJob& job, int shown) {
  const int frame = 2 * shown + 1;  // only odd frames reach the screen
  std::uint8_t* mask = job.row_work.data();
  std::memset(mask, 0, static_cast<std::size_t>(kDiagonalSpan) * 3);
  for (int c = 0; 20 * c < kDiagonalSpan && c <= frame; ++c) {
    // The loop condition c <= frame keeps this at 1 or more. At frame 1, strip 0 is 2 pixels wide
    // and strip 1 is 1 pixel wide.
    const int width = 20 - std::max(0, c + 19 - frame);
    MarkPixels(mask, 20 * c, std::min(20 * c + width, kDiagonalSpan));
  }
  // Mask pixel x + y belongs to output column x. The last row reads up to pixel kH - 1 + kW - 1,
  // exactly the end of the span.
  for (int y = 0; y < kH; ++y) SelectRow(f.New(y), f.Old(y), mask + y * 3, f.Out(y), kRowBytes);
}

// Step s of N, in four passes over the pixel classes (even row, even column), (odd, odd),
// (even, odd), (odd, even); a class already passed in this step has weight s, others s - 1.
void DrawDither(const Frame& f, TransitionJob& job, int i) {
  const int parts = job.dissolve_steps;
  const int s = i / 4 + 1;
  const int pass = i % 4;
  // At position 5, s is 2 and pass is 1, so classes 0 and 1 have weight 2 and classes 2 and 3
  // still have weight 1.
  auto weight = [&](int cls) { return cls <= pass ? s : s - 1; };
  std::uint8_t* odd_columns = job.row_work.data();
  std::uint8_t* scratch = odd_columns + kRowBytes;
  for (int x = 0; x < kW; ++x) std::memset(odd_columns + x * 3, x % 2 ? 0xFF : 0, 3);
  for (int y = 0; y < kH; ++y) {
    const int even_w = weight(y % 2 == 0 ? 0 : 3);
    const int odd_w = weight(y % 2 == 0 ? 2 : 1);
    // The whole row is first drawn with the weight of its even columns; the odd columns are then
    // replaced from the scratch row if their weight differs.
    BlendFraction(f.New(y), f.Old(y), f.Out(y), kRowBytes, even_w, parts);
    if (odd_w != even_w) {
      BlendFraction(f.New(y), f.Old(y), scratch, kRowBytes, odd_w, parts);
      MergeRow(scratch, odd_columns, f.Out(y), kRowBytes);
    }
  }
}

// The middle of the new picture slides in from both edges.
void DrawDoors(const Frame& f, int w) {
  for (int y = 0; y < kH; ++y) {
    std::memcpy(f.Out(y), f.Old(y), kRowBytes);
    CopyShifted(f.New(y), kW / 2 - w, f.Out(y), 0, w);
    CopyShifted(f.New(y), kW / 2, f.Out(y), kW - w, w);
  }
}

// The new picture enters from the left with its right edge leading and pushes the old one out on
// the right; w = 0 shows only the old picture.
void DrawPush(const Frame& f, int w) {
  for (int y = 0; y < kH; ++y) {
    CopyShifted(f.New(y), kW - w, f.Out(y), 0, w);
    CopyShifted(f.Old(y), 0, f.Out(y), w, kW - w);
  }
}

// Source column or row of the old picture enlarged by (300 + a) / 300 about the centre.
int ZoomSource(int v, int centre, int a) {
  // 76800 is 300 * 256, so the scale is held in 1/256 steps. For centre 400 and a = 200, column
  // 700 reads 400 + (300 * 76800 / 500) / 256 = 580. The clamp keeps the result a valid index.
  return std::clamp(centre + ((v - centre) * 76800 / (a + 300)) / 256, 0, 2 * centre - 1);
}

void DrawZoom(const Frame& f, TransitionJob& job, int a) {
  std::array<int, kW> column{};
  for (int x = 0; x < kW; ++x) column[x] = ZoomSource(x, kW / 2, a);
  std::uint8_t* enlarged = job.row_work.data();
  // No source row is -1, so the first row is always gathered. Enlarging makes neighbouring output
  // rows share a source row, and those reuse the gathered one.
  int gathered = -1;
  for (int y = 0; y < kH; ++y) {
    const int sy = ZoomSource(y, kH / 2, a);
    if (sy != gathered) {
      const std::uint8_t* src = f.Old(sy);
      for (int x = 0; x < kW; ++x) std::memcpy(enlarged + x * 3, src + column[x] * 3, 3);
      gathered = sy;
    }
    BlendConstant(f.New(y), enlarged, f.Out(y), kRowBytes, a);
  }
}

// Output pixel x blends old pixel x + old_shift with new pixel x + new_shift (new weight a);
// pixels from outside the picture are black, so where only one source lies inside, the output
// is that source darkened by its weight. The three parts cover the row for 0 < a < 256.
void DrawSlide(const Frame& f, int a, int old_shift, int new_shift) {
  const int old_from = std::max(0, -old_shift), old_to = std::min(kW, kW - old_shift);
  const int new_from = std::max(0, -new_shift), new_to = std::min(kW, kW - new_shift);
  // For a = 64 in the left slide on 800 columns the shifts are 64 and -192: old covers 0 to 736,
  // new covers 192 to 800. They blend in 192 to 736, with old alone before and new alone after.
  const int both_from = std::max(old_from, new_from), both_to = std::min(old_to, new_to);
  auto bytes = [](int from, int to) {
    return static_cast<std::size_t>(std::max(0, to - from)) * 3;
  };
  for (int y = 0; y < kH; ++y) {
    std::uint8_t* out = f.Out(y);
    // Draws the parts of one source that lie before and after the shared range, leaving that range
    // to the blend below.
    auto alone = [&](const std::uint8_t* row, int shift, int from, int to, int weight) {
      const int before_to = std::min(to, both_from), after_from = std::max(from, both_to);
      if (from < before_to)
        ScaleBrightness(row + (from + shift) * 3, out + from * 3, bytes(from, before_to), weight);
      if (after_from < to)
        ScaleBrightness(row + (after_from + shift) * 3, out + after_from * 3, bytes(after_from, to),
                        weight);
    };
    alone(f.Old(y), old_shift, old_from, old_to, 256 - a);
    alone(f.New(y), new_shift, new_from, new_to, a);
    if (both_from < both_to) {
      BlendConstant(f.New(y) + (both_from + new_shift) * 3, f.Old(y) + (both_from + old_shift) * 3,
                    out + both_from * 3, bytes(both_from, both_to), a);
    }
  }
}

TransitionJob MakeJob(int number, TransitionEffect effect, int loop_frames, int interval_ms,
                      FramePacing pacing) {
  TransitionJob job;
  job.number = number;
  job.effect = effect;
  // The extra position is the closing one that DrawTransitionFrame fills with the whole new
  // picture, so loop_frames counts only the frames an effect draws.
  job.frame_count = loop_frames + 1;
  job.interval_ms = std::max(interval_ms, 0);
  job.pacing = pacing;
  job.marks_abort = true;
  job.row_work.resize(kRowWorkBytes);
  return job;
}

// The wipe mask at screen size: a larger mask is cut, a smaller one repeats its last column and
// row, and without a mask every pixel waits for the end.
Picture ScreenSizedMask(const Picture* mask) {
  Picture screen(kW, kH);
  if (mask == nullptr || mask->width <= 0 || mask->stride < mask->width * 3) return screen;
  // Rows are limited by the pixels really stored as well as by the stated height, so a short
  // buffer is not read past its end.
  const int rows = static_cast<int>(std::min<std::size_t>(
      mask->height, mask->pixels.size() / static_cast<std::size_t>(mask->stride)));
  if (rows <= 0) return screen;
  const int columns = std::min(mask->width, kW);
  for (int y = 0; y < kH; ++y) {
    const std::uint8_t* src = mask->Row(std::min(y, rows - 1));
    std::uint8_t* dst = screen.Row(y);
    std::memcpy(dst, src, static_cast<std::size_t>(columns) * 3);
    for (int x = columns; x < kW; ++x) std::memcpy(dst + x * 3, src + (columns - 1) * 3, 3);
  }
  return screen;
}

// Longer fades use smaller steps, which keeps the period at 25 ms or more from 800 ms up. The
// length is approximate: 1000 ms becomes step 8 at 31 ms, and 33 waits take 1023 ms.
TransitionJob MillisecondFade(int ms) {
  if (ms >= 6400) return PrepareCrossFade(1, ms / 256);
  if (ms >= 3200) return PrepareCrossFade(2, ms / 128);
  if (ms >= 1600) return PrepareCrossFade(4, ms / 64);
  if (ms >= 800) return PrepareCrossFade(8, ms / 32);
  return PrepareCrossFade(16, ms / 16);
}

// Weights run from start up to but not including limit, so a limit of 257 admits the full weight
// 256. A step below 1 is raised to 1, which also prevents a division by zero.
TransitionJob FadeJob(int start, int step, int limit, int period_ms) {
  step = std::max(step, 1);
  TransitionJob job = MakeJob(0, TransitionEffect::kFade, (limit - start + step - 1) / step,
                              std::max(period_ms, 1), FramePacing::kPerPeriod);
  // Fades can end early without setting S019, unlike the other effects planned through MakeJob.
  job.marks_abort = false;
  job.fade_start = start;
  job.fade_step = step;
  return job;
}

}  // namespace

TransitionSpeed SpeedRow(int speed_index) {
  if (speed_index < 0 || speed_index >= static_cast<int>(kTransitionSpeeds.size())) {
    return kTransitionSpeeds[0];
  }
  return kTransitionSpeeds[speed_index];
}

int EffectiveTransition(int number, bool fast_graphics, bool skip_mode) {
  // Tested before the number, so even transition 0 becomes a cut and shows the new picture in
  // these modes.
  if (fast_graphics || skip_mode) return 4;
  return number < 0 ? 1 : number;
}

TransitionJob PrepareCrossFade(int step, int period_ms) { return FadeJob(0, step, 257, period_ms); }

TransitionJob PrepareShortFade() {
  TransitionJob job = FadeJob(48, 8, 256, 20);
  job.abortable = false;
  return job;
}

TransitionJob PrepareTransition(const TransitionSetup& setup, const RandomSource& random) {
  using E = TransitionEffect;
  using P = FramePacing;
  const int n = setup.number < 0 ? 1 : setup.number;
  const TransitionSpeed speed = SpeedRow(setup.speed_index);
  const int t = speed.frame_ms;
  // An empty random source counts as zeros; the shuffles then still give valid orders.
  auto next = [&random] { return random ? random() : 0u; };
  if (n >= 128) {
    TransitionJob job = MillisecondFade(n);
    job.number = n;
    return job;
  }
  TransitionJob job;
  switch (n) {
    case 0:
      job.effect = E::kNone;
      break;
    case 1:
      job = PrepareCrossFade(16, 10);
      break;
    case 2:
      job = PrepareCrossFade(8, 15);
      break;
    case 3:
      job = PrepareCrossFade(speed.step, speed.period_ms);
      break;
    case 5: {
      const int step = std::max(speed.step, 1);
      const int falling = (256 + step - 1) / step - 1;
      job = MakeJob(n, E::kMaskWipe, falling + (256 + step - 1) / step, speed.period_ms,
                    P::kPerPeriod);
      job.fade_step = step;
      job.wipe_mask = ScreenSizedMask(setup.wipe_mask);
      job.work = Picture(kW, kH);
      break;
    }
    case 6:
      job = MakeJob(n, E::kStrips, 70, t, P::kFixedInterval);
      break;
    case 7: {
      const long long reach =
          std::max(std::llabs(static_cast<long long>(setup.overlay_layer) - 400),
                   std::llabs(static_cast<long long>(setup.overlay_x) - 300));
      // Past the screen's corners the disc changes nothing; a far-off overlay position must not
      // hold the screen for minutes.
      const int limit = static_cast<int>(std::min<long long>(reach + 500, 1500));
      job = MakeJob(n, E::kIris, (limit - 5 + 9) / 10, t, P::kFixedInterval);  // radii 5, 15, ...
      break;
    }
    case 8: {
      job = MakeJob(n, E::kTiles, kTileCount + kTileLead, t, P::kPerPeriod);
      for (int i = 0; i < kTileCount; ++i) job.tile_order[i] = static_cast<std::uint8_t>(i);
      for (int i = 0; i < kTileCount; ++i) {
        // Swaps only exchange entries, so each tile stays in the list exactly once and none is
        // left undrawn.
        std::swap(job.tile_order[i], job.tile_order[next() % kTileCount]);
      }
      break;
    }
    case 9:
      // The division may give 0 at the fastest speeds; the frames then follow each other without
      // sleeping, and messages are still processed.
      job = MakeJob(n, E::kRows, kH / 10, t / 2, P::kFixedInterval);
      break;
    case 10:
      job = MakeJob(n, E::kColumns, kW / 10, t / 3, P::kFixedInterval);
      break;
    case 11:
      job = MakeJob(n, E::kSquares, 57, t, P::kFixedInterval);
      break;
    case 12:
      job = MakeJob(n, E::kMosaic, 2 * static_cast<int>(kMosaicSizes.size()), 3 * t, P::kPerPeriod);
      break;
    case 13:
      job =
          MakeJob(n, E::kSoftWipe, (kW - kBandStart + kBandMove - 1) / kBandMove, t, P::kPerPeriod);
      break;
    case 14: {
      job = MakeJob(n, E::kSegments, kSegmentCount / kSegmentsPerFrame, t, P::kSleepAfter);
      job.segment_split.resize(kH);
      // Splits lie in 20 to 619. They are all drawn before the order, so changing the sequence of
      // calls changes the picture for a given random source.
      for (auto& split : job.segment_split) split = static_cast<std::uint16_t>(20 + next() % 600);
      std::vector<std::uint16_t> order(kSegmentCount);
      for (int i = 0; i < kSegmentCount; ++i) order[i] = static_cast<std::uint16_t>(i);
      for (int i = 0; i < kSegmentCount; ++i) std::swap(order[i], order[2 * (next() % kH)]);
      job.segment_rank.resize(kSegmentCount);
      for (int i = 0; i < kSegmentCount; ++i)
        job.segment_rank[order[i]] = static_cast<std::uint16_t>(i);
      break;
    }
    case 15:
      job = MakeJob(n, E::kWave, (664 + 124 + 7) / 8, t, P::kFixedInterval);
      break;
    case 16:
      job = MakeJob(n, E::kDiagonal, 47, t, P::kFixedInterval);
      break;
    case 17: {
      // The speed value doubles as the number of blend steps. Value 4 gives 16 dither frames at 10
      // ms; value 40 gives 160, at the 40 ms of speed row 0, because SpeedRow rejects it.
      const int parts = setup.speed_index >= 1 && setup.speed_index <= 128 ? setup.speed_index : 16;
      job = MakeJob(n, E::kDither, 4 * parts, 2 * t, P::kFixedInterval);
      job.dissolve_steps = parts;
      break;
    }
    case 18:
      job = MakeJob(n, E::kDoors, 400 / 32, 2 * t, P::kPerPeriod);
      break;
    case 19:
      job = MakeJob(n, E::kPush, kW / 20, t, P::kPerPeriod);
      break;
    case 20:
    case 21:
    case 22:
      job = MakeJob(n,
                    n == 20   ? E::kZoom
                    : n == 21 ? E::kSlideLeft
                              : E::kSlideRight,
                    31, t, P::kPerPeriod);
      break;
    default:
      // 4, and numbers without an effect of their own, which still must show the new picture.
      job = MakeJob(n, E::kCut, 0, 0, P::kPerPeriod);
      job.marks_abort = false;
      break;
  }
  // The fade planners leave 0 here, so the number is set for every case at the end.
  job.number = n;
  return job;
}

bool DrawTransitionFrame(TransitionJob& job, const Picture& old_picture, const Picture& new_picture,
                         int position, Picture& out) {
  // Without frames the clamp below would have an upper bound under its lower one. Drawing into a
  // source would destroy pixels still to be read and break the restrict promises of the row
  // functions.
  if (job.frame_count <= 0 || &out == &old_picture || &out == &new_picture) return false;
  if (!CoversScreen(old_picture) || !CoversScreen(new_picture) || !CoversScreen(out)) return false;
  const Frame f{old_picture, new_picture, out};
  const int i = std::clamp(position, 0, job.frame_count - 1);
  // Effects rely on this exit: they see positions up to frame_count - 2 only, and the mosaic index
  // and the door width would leave their ranges one position later.
  if (i == job.frame_count - 1) {
    ShowWhole(f, new_picture);
    return true;
  }
  using E = TransitionEffect;
  switch (job.effect) {
    case E::kNone:
    case E::kCut:
      ShowWhole(f, new_picture);
      break;
    case E::kFade:
      DrawFade(f, job, i);
      break;
    case E::kMaskWipe:
      DrawMaskWipe(f, job, i);
      break;
    case E::kStrips:
      DrawStrips(f, job, i);
      break;
    case E::kIris:
      DrawIris(f, 5 + 10 * i);
      break;
    case E::kTiles:
      DrawTiles(f, job, i);
      break;
    case E::kRows:
      DrawRows(f, i);
      break;
    case E::kColumns:
      DrawColumns(f, job, i);
      break;
    case E::kSquares:
      DrawSquares(f, i);
      break;
    case E::kMosaic:
      DrawMosaic(f, i);
      break;
    case E::kSoftWipe:
      DrawSoftWipe(f, i);
      break;
    case E::kSegments:
      DrawSegments(f, job, i);
      break;
    case E::kWave:
      DrawWave(f, i);
      break;
    case E::kDiagonal:
      DrawDiagonal(f, job, i);
      break;
    case E::kDither:
      DrawDither(f, job, i);
      break;
    case E::kDoors:
      DrawDoors(f, 32 * (i + 1));
      break;
    case E::kPush:
      DrawPush(f, 20 * i);
      break;
    case E::kZoom:
      DrawZoom(f, job, 8 * (i + 1));
      break;
    case E::kSlideLeft:
      DrawSlide(f, 8 * (i + 1), 8 * (i + 1), 8 * (i + 1) - 256);
      break;
    case E::kSlideRight:
      DrawSlide(f, 8 * (i + 1), -8 * (i + 1), 256 - 8 * (i + 1));
      break;
  }
  return true;
}

int TransitionDurationMs(const TransitionJob& job) {
  // No wait follows the last position, hence one less than the count: the tiles at 20 ms have 117
  // positions and take 2320 ms.
  return job.frame_count > 0 ? (job.frame_count - 1) * job.interval_ms : 0;
}

}  // namespace tsumugi
