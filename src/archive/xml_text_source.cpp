/*
 * Turns Shift-JIS bytes into character numbers, one or two bytes a call: the bytes 0x82 0xA0 come
 * out as 0x82A0.
 */
#include "archive/xml_text_source.h"

#include "platform/sjis.h"

int32_t XmlTextSource::NextChar() {
  if (position_ >= text_.size()) return 0;
  const auto lead = static_cast<unsigned char>(text_[position_]);
  if (lead == 0) return 0;
  if (!IsSjisLeadByte(lead)) {
    ++position_;
    return lead;
  }
  if (position_ + 1 >= text_.size() || text_[position_ + 1] == '\0') {
    // Moving to the end makes later calls answer 0 too.
    position_ = text_.size();
    return 0;
  }
  const auto trail = static_cast<unsigned char>(text_[position_ + 1]);
  position_ += 2;
  return int32_t(lead) * 256 + trail;
}
