/*
 * Boxes a library's message, shortened before the suffix is added so that the suffix survives
 * whole.
 */
#include <string>

#include "platform/message_box.h"
#include "platform/sjis.h"
#include "surface/image_decoders.h"

void ShowLibraryMessage(const char* message, const char* caption, unsigned type) {
  static constexpr char kSuffix[] = "\n\nOnMemory:\n";
  // The suffix counts 13 with its terminating zero: 1011 bytes of message plus 12 make 1023.
  constexpr size_t kRoom = 1024 - sizeof kSuffix;
  std::string text(SjisTruncate(message ? message : "", kRoom));
  text += kSuffix;
  ShowMessageBox(text, caption, type);
}
