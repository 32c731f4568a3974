/*
 * Each half of the row yields either two 170-pixel buttons or one 356-pixel button that also
 * covers the 16-pixel gap between them (36 to 392, or 408 to 764), and a merged button has its own
 * number.
 */
#include "game/turn_layout.h"

namespace {
constexpr int32_t kTop = 197;
constexpr int32_t kBottom = 497;
}  // namespace

std::vector<TurnButton> TurnButtonLayout(bool mergeAB, bool mergeCD) {
  std::vector<TurnButton> buttons;
  if (mergeAB) {
    buttons.push_back({"select/SEL_AB", {36, kTop, 392, kBottom}, 5});
  } else {
    buttons.push_back({"select/SEL_A", {36, kTop, 206, kBottom}, 1});
    buttons.push_back({"select/SEL_B", {222, kTop, 392, kBottom}, 2});
  }
  if (mergeCD) {
    buttons.push_back({"select/SEL_CD", {408, kTop, 764, kBottom}, 6});
  } else {
    buttons.push_back({"select/SEL_C", {408, kTop, 578, kBottom}, 3});
    buttons.push_back({"select/SEL_D", {594, kTop, 764, kBottom}, 4});
  }
  return buttons;
}
