// Message boxes drawn in the game window with ImGui; where the window cannot draw them, in a small
// window of their own, else in SDL's own box, else on stderr.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/message_box_body.h"
#include "platform/message_box_window.h"

namespace {

// Shows a message box and answers the id of the button chosen, trying one way after another until
// one gives an answer. WindowBox, registered as the presenter, picks the route from the game
// window's state and SDL's video driver; an answer of 0 from the separate window leads on to
// SdlBox, and that falls back to stderr when SDL fails or no button was pressed.
int SdlBox(std::string_view text, std::string_view caption, unsigned flags) {
  std::vector<MessageBoxButton> buttons = MessageBoxButtons(flags);
  size_t def = DefaultButtonIndex(flags, buttons.size());
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 f = i == def ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    if (buttons[i].answer == IDCANCEL) f |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({f, buttons[i].answer, buttons[i].label});
  }
  std::string t = MessageBoxTextUtf8(text), c = Cp932ToUtf8(caption);
  unsigned icon = flags & MB_ICONMASK;
  Uint32 boxFlags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                    : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                             : SDL_MESSAGEBOX_INFORMATION;
  // The struct holds bare pointers to these strings and buttons, so they have to live until the
  // call returns.
  SDL_MessageBoxData box{boxFlags, nullptr, c.c_str(), t.c_str(), int(data.size()), data.data(), nullptr};
  int answer = 0;
  if (SDL_ShowMessageBox(&box, &answer) != 0 || answer <= 0) return WriteMessageBoxToStderr(text, caption, flags);
  return answer;
}

int WindowBox(std::string_view text, std::string_view caption, unsigned flags) {
  GameWindow& window = GameWindow::Get();
  const char* driver = SDL_GetCurrentVideoDriver();
  // No current driver means SDL's video is not started, so the environment's choice is asked
  // instead.
  if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
  switch (ChooseMessageBoxRoute(window.Screen().Exists() && window.Screen().HasRenderer(), driver)) {
    case MessageBoxRoute::kGameWindow: {
      MessageBoxBody body(text, caption, flags);
      window.Modal().RunModal(body);
      // 0 means the loop ended with no button chosen; the default for these flags then stands.
      return body.Answer() ? body.Answer() : DefaultMessageBoxAnswer(flags);
    }
    case MessageBoxRoute::kOwnWindow:
      if (int answer = ShowMessageBoxWindow(text, caption, flags, window.Screen().SdlWindowId(),
                                            window.Messages().GetInputScript()))
        return answer;
      return SdlBox(text, caption, flags);
    case MessageBoxRoute::kStderr: break;
  }
  return WriteMessageBoxToStderr(text, caption, flags);
}

}  // namespace

void InstallWindowMessageBoxes() { SetMessageBoxPresenter(WindowBox); }
