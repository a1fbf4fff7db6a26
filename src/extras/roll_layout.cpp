/*
 * Splits roll script lines into command and argument, reads alignment letters and window corners,
 * and computes where each text line starts. The functions share no state, and line positions are
 * relative to the window's corner.
 */
#include "extras/roll_layout.h"

#include <algorithm>
#include <utility>

#include "core/lenient_number.h"
#include "core/text_compare.h"
#include "graphics/screen_buffers.h"

namespace tsumugi {
namespace {

constexpr std::size_t kMaxWordLength = 10;

}  // namespace

RollLine ParseRollLine(std::string_view line) {
  RollLine parsed;
  if (line.empty() || (line.front() != '*' && line.front() != '@')) return parsed;
  parsed.command = true;
  line.remove_prefix(1);
  // Without a separator the search gives npos, which min turns into the line's length. The word is
  // cut to 10 bytes, but the argument starts after the whole word and views the caller's text,
  // which must outlive it.
  const std::size_t end = std::min(line.find_first_of(" \t\r"), line.size());
  parsed.word = UpperCaseSjis(line.substr(0, std::min(end, kMaxWordLength)));
  parsed.argument = end < line.size() ? line.substr(end + 1) : std::string_view();
  return parsed;
}

RollAlignment ParseCenterLetters(std::string_view letters) {
  RollAlignment alignment{RollAlign::kLeft, false};
  // X and R set the same field, so the later one wins: "XR" aligns right.
  for (const char c : letters) {
    if (c == 'X' || c == 'x') alignment.horizontal = RollAlign::kCentre;
    if (c == 'R' || c == 'r') alignment.horizontal = RollAlign::kRight;
    if (c == 'Y' || c == 'y') alignment.centre_vertically = true;
  }
  return alignment;
}

PixelRect RollWindowOf(std::string_view argument) {
  int corner[4] = {};
  for (int& value : corner) {
    const std::size_t comma = argument.find(',');
    // With no comma left, the whole rest is read and later corners get empty text.
    value = ReadLenientNumber(argument.substr(0, comma));
    argument = comma == std::string_view::npos ? std::string_view() : argument.substr(comma + 1);
  }
  // A window off the screen or turned inside out would have the fades copy outside it.
  const int x1 = std::clamp(std::min(corner[0], corner[2]), 0, kScreenWidth);
  const int x2 = std::clamp(std::max(corner[0], corner[2]), 0, kScreenWidth);
  const int y1 = std::clamp(std::min(corner[1], corner[3]), 0, kScreenHeight);
  const int y2 = std::clamp(std::max(corner[1], corner[3]), 0, kScreenHeight);
  // Corners 300,200,100,50 give x 100, y 50, width 200 and height 150 when the screen is large
  // enough.
  return PixelRect{x1, y1, x2 - x1, y2 - y1};
}

std::vector<RollLinePlace> PlaceRollBlock(const std::vector<int>& widths, int window_width,
                                          int window_height, RollAlignment alignment) {
  const int lines = static_cast<int>(widths.size());
  // Three lines in a 200 px high window start at (200 - 96) / 2 = 52, then 84 and 116. A block
  // taller than the window gets a negative top.
  const int top = alignment.centre_vertically ? (window_height - lines * kRollLineHeight) / 2 : 0;
  std::vector<RollLinePlace> places;
  for (int i = 0; i < lines; ++i) {
    const int width = widths[static_cast<std::size_t>(i)];
    int x = 0;
    if (alignment.horizontal == RollAlign::kCentre) x = (window_width - width) / 2;
    if (alignment.horizontal == RollAlign::kRight) x = window_width - width;
    places.push_back(RollLinePlace{x, top + kRollLineHeight * i});
  }
  return places;
}

}  // namespace tsumugi
