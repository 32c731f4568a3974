/*
 * Cuts fixed-position fields out of picture codes and builds zero-padded picture names from them;
 * it loads and draws nothing. Codes too short to compose give empty results, and the seen list is
 * the one argument changed in place.
 */
#include "game/picture_codes.h"

#include <algorithm>

#include "platform/sjis.h"

namespace {
constexpr size_t kBaseLength = 3;
constexpr size_t kLayerDigits = 4;
}  // namespace

// "ABC1020" gives "ABC0000", "ABC1000" and "ABC0020".
std::vector<std::string> BackgroundPictureNames(std::string_view code) {
  std::vector<std::string> names;
  if (!IsPictureCode(code)) return names;
  const std::string base(code.substr(0, kBaseLength));
  names.push_back(base + "0000");
  for (size_t i = 0; i < kLayerDigits; ++i) {
    const char digit = code[kBaseLength + i];
    if (digit == '0') continue;
    std::string layer = base + "0000";
    layer[kBaseLength + i] = digit;
    names.push_back(std::move(layer));
  }
  return names;
}

// Table order matters: entries after a '*' are never reached.
int32_t CharacterOffsetFor(const std::vector<CharacterOffset>& table, char letter) {
  const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
  for (const CharacterOffset& entry : table)
    if (entry.letter == upper || entry.letter == '*') return entry.x;
  return 0;
}

std::string EventPictureName(std::string_view code) {
  if (!IsPictureCode(code)) return {};
  const std::string_view event = code.substr(1, 2);
  return event == "00" ? std::string() : "H" + std::string(event) + "0000";
}

bool IsBackdropCode(std::string_view code) {
  // Tested first, since "WHITE" has five characters and would fail the length test.
  if (SjisEqualNoCase(code, kWhiteBackdrop)) return true;
  const auto letterOrDigit = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  return code.size() == kPictureCodeLength && std::all_of(code.begin(), code.end(), letterOrDigit);
}

std::string BackdropOfBackground(std::string_view code) {
  // Longer codes are cut before the test, so "ABC1020X" leaves "ABC1020". "WHITE" yields none
  // here, being too short.
  const std::string_view head = code.substr(0, std::min(code.size(), kPictureCodeLength));
  return head.size() == kPictureCodeLength && IsBackdropCode(head) ? std::string(head) : std::string();
}

// "A010203" gives "H010000" at 0, then "A000200" and "A000003" at the offset of A.
std::vector<PicturePlacement> CharacterPictures(std::string_view code, const std::vector<CharacterOffset>& table) {
  std::vector<PicturePlacement> pictures;
  if (!IsPictureCode(code)) return pictures;
  const std::string letter(code.substr(0, 1));
  const std::string_view body = code.substr(3, 2), face = code.substr(5, 2);
  if (std::string event = EventPictureName(code); !event.empty()) pictures.push_back({std::move(event), 0});
  const int32_t x = CharacterOffsetFor(table, letter[0]);
  if (body != "00") pictures.push_back({letter + "00" + std::string(body) + "00", x});
  if (face != "00") pictures.push_back({letter + "0000" + std::string(face), x});
  return pictures;
}

void NoteSeenBackground(std::vector<std::string>& seen, std::string_view code) {
  // Codes sharing a base count once, whatever their layer digits; the first spelling is the one
  // kept.
  const std::string_view base = code.substr(0, std::min(code.size(), kBaseLength));
  for (const std::string& known : seen)
    if (SjisEqualNoCase(known, base)) return;
  seen.emplace_back(base);
}
