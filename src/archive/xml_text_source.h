// The XML reader's character source over a loaded Shift-JIS text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/xml_parser.h"

class XmlTextSource final : public XmlCharSource {
 public:
  // Reads the text up to its first NUL byte or its end; the caller keeps the text alive.
  explicit XmlTextSource(std::string_view text) : text_(text) {}

  // 0 at the end; a lead byte with its trail as lead * 256 + trail; else the byte. A lead byte
  // without a trail ends the text.
  int32_t NextChar() override;

 private:
  std::string_view text_;
  size_t position_ = 0;
};
