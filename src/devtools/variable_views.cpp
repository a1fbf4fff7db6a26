/*
 * Turns a view of the variables into positioned texts, and a pointer position back into the item
 * drawn there. Drawing and hit testing share the same grid constants, so a cell is hit exactly
 * where it is drawn. Bit views show 1000 bits at once and ignore the page; number views show 500
 * values per page. Items count from 0 within their view, and the picture views add a base to reach
 * their part of one shared bit array.
 */
#include "devtools/variable_views.h"

#include <cstdio>
#include <type_traits>

#include "script/variables.h"

namespace tsumugi {
namespace {

// Both grids are 800 wide, 50 cells of 16 or 20 of 40, and end at x 832. The bit rows end at y 360
// and the number rows at 420, so a change here must still fit the editor's 840 by 425 canvas.
constexpr int kGridLeft = 32;
constexpr int kRowHeight = 16;
constexpr int kNumberTop = 20;
constexpr int kNumberWidth = 40;
constexpr int kNumberColumns = 20;
constexpr int kNumberRows = 25;
constexpr int kBitTop = 40;
constexpr int kBitWidth = 16;
constexpr int kBitColumns = 50;
constexpr int kBitRows = 20;
constexpr const char* kUnregistered = "未登録";

std::string Format(const char* format, int n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

int PictureBitBase(VariableView view) {
  // Item 5 of kG2 is picture bit 1005, and of kG3 bit 2005.
  return view == VariableView::kG2 ? 1000 : view == VariableView::kG3 ? 2000 : 0;
}

std::optional<int> Cell(int x, int y, int top, int width, int columns, int rows) {
  // The bounds are tested before dividing, because integer division rounds toward zero: x 20 would
  // otherwise give (20 - 32) / 40 = 0 and count as the first column.
  if (x < kGridLeft || y < top || x >= kGridLeft + width * columns ||
      y >= top + kRowHeight * rows) {
    return std::nullopt;
  }
  // In the number grid, x 75 and y 40 give column 43 / 40 = 1 and row 20 / 16 = 1, so cell 20 + 1
  // = 21.
  return columns * ((y - top) / kRowHeight) + (x - kGridLeft) / width;
}

std::string Named(const std::vector<std::string>& names, int n) {
  // The name list may be shorter than the 1000 bits of a view; bits past its end get the fallback
  // text.
  return n >= 0 && n < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(n)]
                                                      : kUnregistered;
}

// Serves the const arrays and the mutable ones alike.
template <typename Vars>
auto* NumberOf(Vars& vars, VariableView view, int item) {
  using Number = std::remove_reference_t<decltype(vars.V[0])>;
  // The null is cast because every return of a function declared auto* must have the same type.
  // Number is const when Vars is, so drawing gets a pointer it cannot write through.
  if (item < 0 || item >= 1000) return static_cast<Number*>(nullptr);
  if (view == VariableView::kV) return &vars.V[static_cast<std::size_t>(item)];
  if (view == VariableView::kS) return &vars.S[static_cast<std::size_t>(item)];
  return static_cast<Number*>(nullptr);
}

}  // namespace

bool IsBitView(VariableView view) {
  // kT counts as neither: it is drawn with the number headings but has no values behind it.
  return view != VariableView::kV && view != VariableView::kS && view != VariableView::kT;
}

std::optional<int> HitItem(VariableView view, int page, int x, int y) {
  if (IsBitView(view)) return Cell(x, y, kBitTop, kBitWidth, kBitColumns, kBitRows);
  const std::optional<int> cell = Cell(x, y, kNumberTop, kNumberWidth, kNumberColumns, kNumberRows);
  if (!cell) return std::nullopt;
  return page * kNumericPageSize + *cell;
}

std::vector<CanvasText> DrawVariableView(VariableView view, int page, const Variables& vars) {
  std::vector<CanvasText> texts;
  if (IsBitView(view)) {
    for (int c = 0; c < kBitColumns; ++c) {
      const int x = kGridLeft + kBitWidth * c;
      if (c % 10 == 0) texts.push_back({x, 0, Format("+%02d", c)});
      texts.push_back({x, 20, std::to_string(c % 10)});
    }
    for (int r = 0; r < kBitRows; ++r) {
      const int y = kBitTop + kRowHeight * r;
      // Each row is labelled with its first item, so row 3 reads "150:" and the column heading is
      // added to it. Picture views count from 0 here too; the base is added in TestViewBit.
      texts.push_back({0, y, Format("%3d:", kBitColumns * r)});
      for (int c = 0; c < kBitColumns; ++c) {
        const bool set = TestViewBit(vars, view, kBitColumns * r + c);
        texts.push_back({kGridLeft + kBitWidth * c, y, set ? "■" : "□"});
      }
    }
    return texts;
  }
  texts.push_back({0, 0, view == VariableView::kV ? "VAL" : view == VariableView::kS ? "SYS" : ""});
  for (int c = 0; c < kNumberColumns; ++c) {
    texts.push_back({kGridLeft + kNumberWidth * c, 0, Format("  +%d", c)});
  }
  // Must come before the rows, since NumberOf returns null for this view and the loop below
  // dereferences its result.
  if (view == VariableView::kT) return texts;
  for (int r = 0; r < kNumberRows; ++r) {
    // The page must keep every item below 1000, the limit of NumberOf. On page 0 the last row
    // starts at 480 and ends at 499.
    const int first = page * kNumericPageSize + kNumberColumns * r;
    const int y = kNumberTop + kRowHeight * r;
    texts.push_back({0, y, Format("%03d ", first)});
    for (int c = 0; c < kNumberColumns; ++c) {
      texts.push_back(
          {kGridLeft + kNumberWidth * c, y, Format(" %4d", *NumberOf(vars, view, first + c))});
    }
  }
  return texts;
}

std::string HoverLabel(VariableView view, int item, const VariableLabels& labels) {
  switch (view) {
    case VariableView::kG:
    case VariableView::kG2:
    case VariableView::kG3:
      return Named(labels.pictures, PictureBitBase(view) + item);
    case VariableView::kR:
      return Named(labels.recollection, item);
    default:
      // Other views show the view's name and the number with at least three digits, so item 7 ends
      // in "007".
      return kVariableViewNames[static_cast<std::size_t>(view)] + Format("%03d", item);
  }
}

bool TestViewBit(const Variables& vars, VariableView view, int item) {
  switch (view) {
    case VariableView::kF:
      return vars.F.Test(item);
    case VariableView::kE:
      return vars.E.Test(item);
    case VariableView::kR:
      return vars.recollection.Test(item);
    case VariableView::kG:
    case VariableView::kG2:
    case VariableView::kG3:
      return vars.picture_seen.Test(PictureBitBase(view) + item);
    default:
      return false;
  }
}

void SetViewBit(Variables& vars, VariableView view, int item, bool on) {
  // A generic lambda, so that it takes each of the bit arrays whatever its type.
  const auto apply = [on, item](auto& bits, int base) {
    if (on) {
      bits.Set(base + item);
    } else {
      bits.Clear(base + item);
    }
  };
  switch (view) {
    case VariableView::kF:
      return apply(vars.F, 0);
    case VariableView::kE:
      return apply(vars.E, 0);
    case VariableView::kR:
      return apply(vars.recollection, 0);
    case VariableView::kG:
    case VariableView::kG2:
    case VariableView::kG3:
      return apply(vars.picture_seen, PictureBitBase(view));
    default:
      return;
  }
}

std::int32_t* ViewNumber(Variables& vars, VariableView view, int item) {
  // Null for bit views, for kT and for items outside 0 to 999; callers must test it before
  // writing.
  return NumberOf(vars, view, item);
}

}  // namespace tsumugi
