// The body of a message box as ImGui draws it: the icon, the text, the buttons and the keys that
// answer them, centred in the game window or filling a window of its own.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/modal_loop.h"
#include "platform/rect.h"

struct MessageBoxButton {
  const char* label;  // UTF-8
  int answer;
  int mnemonic;  // the SDL scancode of the letter that answers it, 0 for none
};

// The buttons of the box's type, in order.
std::vector<MessageBoxButton> MessageBoxButtons(unsigned flags);
// The button Enter answers, of count buttons: the first where the flags name one the box lacks.
size_t DefaultButtonIndex(unsigned flags, size_t count);
// The box's CP932 text in UTF-8, its CR LF line ends as LF.
std::string MessageBoxTextUtf8(std::string_view cp932);

class MessageBoxBody : public ModalBody {
 public:
  enum class Placement {
    kCentred,      // over the game window's picture, with the caption as its title
    kFillsWindow,  // at the display's corner, untitled: the window around it shows the caption
  };

  MessageBoxBody(std::string_view text, std::string_view caption, unsigned flags,
                 Placement placement = Placement::kCentred);

  int Answer() const { return answer_; }
  const std::string& CaptionUtf8() const { return caption_; }
  const std::string& TextUtf8() const { return text_; }

  bool Frame() override;
  void Abandon() override;
  // Cancel, or No, or the only button: never the answer that goes ahead.
  void Interrupt() override;
  // The close button of the box's own window answers as Escape does; false when Escape answers
  // nothing here (the box stays open).
  bool Close();

  // As last drawn, in display coordinates: the box and its buttons.
  const Rect& BoxRect() const { return boxRect_; }
  const std::vector<Rect>& ButtonRects() const { return buttonRects_; }

 private:
  int EscapeAnswer() const;
  void Keys();
  void DrawIcon();

  std::string text_;
  std::string caption_;
  unsigned flags_;
  Placement placement_;
  std::vector<MessageBoxButton> buttons_;
  size_t default_;
  int answer_ = 0;
  Rect boxRect_;
  std::vector<Rect> buttonRects_;
};
