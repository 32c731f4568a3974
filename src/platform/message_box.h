// Message boxes. Text and caption are CP932. A box is answered by the hook when one is set (tests),
// else by the installed presenter of boxes (the game window), else it is written to stderr and
// answered with its default button.
#pragma once
#include <functional>
#include <string_view>

enum MessageBoxFlags : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
};

enum MessageBoxAnswer : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

using MessageBoxHandler = std::function<int(std::string_view text, std::string_view caption, unsigned flags)>;

int ShowMessageBox(std::string_view text, std::string_view caption, unsigned flags);
// The button a box answers when nobody can be asked.
int DefaultMessageBoxAnswer(unsigned flags);
// The last resort: the box written to stderr, answered with its default button.
int WriteMessageBoxToStderr(std::string_view text, std::string_view caption, unsigned flags);

// A box asked for before any can be shown (the window does not exist yet): it waits for
// ShowDeferredMessageBoxes, which the start-up calls once the window can show boxes.
void DeferMessageBox(std::string_view text, std::string_view caption, unsigned flags);
void ShowDeferredMessageBoxes();

// Tests answer boxes here; an empty function removes the hook.
void SetMessageBoxHook(MessageBoxHandler hook);
// The window layer installs the real box here; an empty function removes it.
void SetMessageBoxPresenter(MessageBoxHandler presenter);
