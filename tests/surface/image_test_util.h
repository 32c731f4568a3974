// Small helpers of the image tests: expected packed DIB blocks and recorded message boxes.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/bitmap_info.h"
#include "platform/message_box.h"
#include "surface/image_fixtures.h"

// Header, colour table and the rows (given top row first) bottom-up, each padded to 4 bytes.
inline ByteVec PackDib(const BitmapInfoHeader& header, const std::vector<RgbQuad>& table,
                       const std::vector<ByteVec>& rows) {
  ByteVec out(sizeof header);
  std::memcpy(out.data(), &header, sizeof header);
  for (const RgbQuad& q : table) out.insert(out.end(), {q.blue, q.green, q.red, q.reserved});
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    out.insert(out.end(), it->begin(), it->end());
    out.resize(out.size() + (Padded(it->size()) - it->size()), 0);
  }
  return out;
}

// Answers every message box with OK and keeps what it showed.
class BoxRecorder {
 public:
  BoxRecorder() {
    SetMessageBoxHook([this](std::string_view text, std::string_view caption, unsigned) {
      texts_.emplace_back(text);
      captions_.emplace_back(caption);
      return IDOK;
    });
  }
  ~BoxRecorder() { SetMessageBoxHook({}); }
  const std::vector<std::string>& Texts() const { return texts_; }
  const std::vector<std::string>& Captions() const { return captions_; }

 private:
  std::vector<std::string> texts_;
  std::vector<std::string> captions_;
};
