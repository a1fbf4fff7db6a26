#pragma once
// The variable editor's nine views of the script state: which array each shows, how its grid
// is laid out, which item lies under the pointer and what its hover label says.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_model.h"

namespace tsumugi {

struct Variables;

enum class VariableView : std::uint8_t { kF, kV, kS, kE, kT, kG, kR, kG2, kG3 };

inline constexpr std::array<const char*, 9> kVariableViewNames = {"F", "V", "S",  "E", "T",
                                                                  "G", "R", "G2", "G3"};
inline constexpr int kNumericPageSize = 500;  // the numeric views show half of 1000 at a time

// Names for the picture and recollection bits (UTF-8); a number past the end is unregistered.
struct VariableLabels {
  std::vector<std::string> pictures;      // the viewer's picture list, by bit number
  std::vector<std::string> recollection;  // the catalogue's script names, by bit number
};

bool IsBitView(VariableView view);

// The item under the pointer: numbers are 20 columns of 40 by 25 rows of 16 from (32, 20) and
// count from the page's first item; bits are 50 columns of 16 by 20 rows of 16 from (32, 40).
// Nothing outside the grid drawn, so no bit past the 1000 shown can change unseen.
std::optional<int> HitItem(VariableView view, int page, int x, int y);

// The grid of `view` as canvas texts, with the values of now.
std::vector<CanvasText> DrawVariableView(VariableView view, int page, const Variables& vars);

std::string HoverLabel(VariableView view, int item, const VariableLabels& labels);

// Bit views: the bit behind an item (G2 and G3 show the picture bits from 1000 and 2000).
bool TestViewBit(const Variables& vars, VariableView view, int item);
void SetViewBit(Variables& vars, VariableView view, int item, bool on);

// V and S: the variable behind an item; nothing for T and the bit views.
std::int32_t* ViewNumber(Variables& vars, VariableView view, int item);

}  // namespace tsumugi
