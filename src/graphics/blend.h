#pragma once
// Per-byte blend operations over 24-bit pictures and raw byte runs. Every result is exact
// integer arithmetic on unsigned bytes, the same for each of the three colour bytes.
//
// The byte-run forms take n bytes from each input and write n bytes to `out`. `out` may be the
// very same buffer as one of the inputs (in-place use), but must not partly overlap one.

#include <cstddef>
#include <cstdint>

#include "image/picture.h"

namespace tsumugi {

// How BlendMasked treats 8-byte groups whose mask bytes are all 0, counted from the start of
// the run. The picture draws leave such groups exactly as the base (so a transparent area is
// untouched); the mask wipe blends every group. A trailing group of fewer than 8 bytes is
// always blended.
enum class ZeroMaskGroups { kBlend, kKeepBase };

// out := (a * w + b * (256 - w)) >> 8; w is clamped to 0..256 (256 gives a, 0 gives b).
void BlendConstant(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t n,
                   int w);

// out := (base * (255 - m) + over * m) >> 8. The weights add up to 255 against a divisor of
// 256, so a mask of 255 over 255 gives 254 and a blended mask of 0 darkens base slightly.
void BlendMasked(const std::uint8_t* base, const std::uint8_t* over, const std::uint8_t* mask,
                 std::uint8_t* out, std::size_t n, ZeroMaskGroups zero_groups);

// BlendMasked in place over `rows` rows of n bytes, `stride` apart in the picture and
// `mask_stride` apart in the mask, with the same `over` row for each: one call for a whole
// character cell, where a call per row would cost as much as the blend. Groups are counted
// from the start of each row.
void BlendMaskedRows(std::uint8_t* picture, std::size_t stride, const std::uint8_t* over,
                     const std::uint8_t* mask, std::size_t mask_stride, std::size_t n,
                     std::size_t rows, ZeroMaskGroups zero_groups);

// out := (in * v) >> 8; v is clamped to 0..256.
void ScaleBrightness(const std::uint8_t* src, std::uint8_t* out, std::size_t n, int v);

// out := min(255, in + c) and out := max(0, in - c); c is clamped to 0..255, which gives the
// same results as any larger constant.
void AddConstantSaturated(const std::uint8_t* src, std::uint8_t* out, std::size_t n, int c);
void SubtractConstantSaturated(const std::uint8_t* src, std::uint8_t* out, std::size_t n, int c);

// Each byte of `from` moves d levels towards the byte of `target`, never past it; d is clamped
// to 0..255.
void StepTowards(const std::uint8_t* from, const std::uint8_t* target, std::uint8_t* out,
                 std::size_t n, int d);

// out := (a * s + b * (parts - s)) div parts, the s-th of `parts` steps from b to a; parts is
// clamped to 1..128 and s to 0..parts.
void BlendFraction(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t n,
                   int s, int parts);

// Picture forms: the same operation at the same place in every picture, over `area` clipped to
// all the pictures given, or over their whole common area. `out` is never resized.
void BlendConstant(const Picture& a, const Picture& b, Picture& out, int w);
void BlendConstant(const Picture& a, const Picture& b, Picture& out, int w, PixelRect area);
void BlendMasked(const Picture& base, const Picture& over, const Picture& mask, Picture& out,
                 ZeroMaskGroups zero_groups);
void ScaleBrightness(const Picture& src, Picture& out, int v);
void AddConstantSaturated(const Picture& src, Picture& out, int c);
void SubtractConstantSaturated(const Picture& src, Picture& out, int c);

// Every block of size x size pixels, starting at the area's top-left corner, takes the colour
// of its top-left pixel of `src`; blocks at the right and bottom edges are cut short. A size
// below 1 counts as 1 (a plain copy). src and out must not be the same picture.
void Pixelate(const Picture& src, Picture& out, int size);
void Pixelate(const Picture& src, Picture& out, int size, PixelRect area);

}  // namespace tsumugi
