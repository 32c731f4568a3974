// Which of the modal screens (brand logo, yes/no box, notice, manual, staff roll, the title and its
// menus) is on screen and what it shows, kept on the game data for the probes that look at a running game.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

enum class ModalScreenKind { None, BrandLogo, YesNo, Notice, Manual, StaffRoll, Title, ConfigMenu, ExtraMenu };

struct ShownScreen {
  ModalScreenKind kind = ModalScreenKind::None;
  std::string text;          // the yes/no question or the notice (CP932)
  int32_t number = 0;        // the manual page (1 to 4) or the staff-roll picture (1 to 9)
  int32_t lastAnswer = -1;   // what the last yes/no box answered (1 yes, 0 no); -1 before any
  bool takesClicks = false;  // the title or a menu answers its buttons (not while it fades)
};

// Marks a screen as shown for its lifetime; what was shown before comes back after it (the last
// answer stays).
class ShownScreenScope {
 public:
  ShownScreenScope(ShownScreen& shown, ModalScreenKind kind, std::string text = {}) : shown_(shown), before_(shown) {
    shown_.kind = kind;
    shown_.text = std::move(text);
    shown_.number = 0;
    shown_.takesClicks = false;
  }
  ~ShownScreenScope() {
    const int32_t answer = shown_.lastAnswer;
    shown_ = before_;
    shown_.lastAnswer = answer;
  }
  ShownScreenScope(const ShownScreenScope&) = delete;
  ShownScreenScope& operator=(const ShownScreenScope&) = delete;

 private:
  ShownScreen& shown_;
  ShownScreen before_;
};
