/*
 * Routes a box to the hook, else the presenter, else stderr, and returns the id of the answering
 * button. Boxes asked for too early wait in deferred and later take the same route in the order
 * they came, their answers dropped.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cp932.h"

namespace {
MessageBoxHandler hook;
MessageBoxHandler presenter;

struct DeferredBox {
  std::string text, caption;
  unsigned flags;
};
std::vector<DeferredBox> deferred;
}  // namespace

void DeferMessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  deferred.push_back({std::string(text), std::string(caption), flags});
}

void ShowDeferredMessageBoxes() {
  // Moved out first, so a box deferred while these are shown waits for the next call instead of
  // growing the vector under the loop.
  std::vector<DeferredBox> boxes = std::move(deferred);
  deferred.clear();
  for (const DeferredBox& box : boxes) ShowMessageBox(box.text, box.caption, box.flags);
}

int DefaultMessageBoxAnswer(unsigned flags) {
  // Indexed by box type: MB_YESNOCANCEL (3) with MB_DEFBUTTON2 gives second[3], IDNO. A default
  // button the box lacks falls back to its last button.
  static constexpr int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
  static constexpr int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
  static constexpr int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
  unsigned type = flags & MB_TYPEMASK;
  // The mask lets 6 to 15 through, past the end of the tables.
  if (type > 5) type = 0;
  switch (flags & MB_DEFMASK) {
    case MB_DEFBUTTON2: return second[type];
    case MB_DEFBUTTON3: return third[type];
    default: return first[type];
  }
}

int ShowMessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  if (hook) return hook(text, caption, flags);
  if (presenter) return presenter(text, caption, flags);
  return WriteMessageBoxToStderr(text, caption, flags);
}

int WriteMessageBoxToStderr(std::string_view text, std::string_view caption, unsigned flags) {
  std::string line = "[" + Cp932ToUtf8(caption) + "] " + Cp932ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return DefaultMessageBoxAnswer(flags);
}

void SetMessageBoxHook(MessageBoxHandler h) { hook = std::move(h); }
void SetMessageBoxPresenter(MessageBoxHandler p) { presenter = std::move(p); }
