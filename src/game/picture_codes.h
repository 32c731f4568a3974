// The short codes that name the pictures behind the message window: a background code (a
// three-character base and four layer digits) and a character code (a letter and three two-digit
// fields: event picture, body, face), and the x offsets characters are drawn at.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Codes are read at fixed positions; anything after the seventh character is ignored.
inline constexpr size_t kPictureCodeLength = 7;

// Whether the code is long enough to be composed. Shorter codes are refused by their command (a
// script error) and by whoever restores a screen state.
inline bool IsPictureCode(std::string_view code) { return code.size() >= kPictureCodeLength; }

// The pictures of a background code in drawing order: base + "0000", then one picture for each
// layer digit that is not '0', the digit at its own place and '0' at the three others.
std::vector<std::string> BackgroundPictureNames(std::string_view code);

// One x offset by character letter; '*' matches every letter.
struct CharacterOffset {
  char letter = '*';
  int32_t x = 0;
};
// The first entry whose letter is the upper-cased letter or '*'; 0 when none matches.
int32_t CharacterOffsetFor(const std::vector<CharacterOffset>& table, char letter);

struct PicturePlacement {
  std::string name;
  int32_t x = 0;
};
// The pictures of a character code in drawing order: "H" + event field + "0000" at 0, then
// letter + "00" + body + "00" and letter + "0000" + face at the letter's offset; a field of "00"
// draws nothing. The letter keeps its case in the names.
std::vector<PicturePlacement> CharacterPictures(std::string_view code, const std::vector<CharacterOffset>& table);

// The event picture of a character code ("H" + event field + "0000"), drawn over the whole
// picture; empty when the field is "00" or the code is too short.
std::string EventPictureName(std::string_view code);

// What a character picture may be drawn over, named as the background command names it: a
// background code of exactly seven ASCII letters or digits (an event picture's name is one too), or
// "WHITE" in any case. No backdrop is black.
bool IsBackdropCode(std::string_view code);
inline constexpr std::string_view kWhiteBackdrop = "WHITE";
// The backdrop that composing a background code leaves: its first seven characters, or none when
// those are no backdrop code.
std::string BackdropOfBackground(std::string_view code);

// Records the three-character base of a background code once (compared without regard to case).
void NoteSeenBackground(std::vector<std::string>& seen, std::string_view code);
