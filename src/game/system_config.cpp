/*
 * Turns the text of config.xml into a SystemConfig or a ConfigEntries value. Each reader parses
 * the whole text anew through ReadConfigDocument, looks up one child of the root and copies
 * strings and numbers out of it before the tree goes away. The archive variants load the text and
 * pass it to their text variants, so both give the same result. Reading fills only the value it
 * was given; the game sees the system part once ApplySystemConfig has copied it over.
 */
#include "game/system_config.h"

#include <algorithm>
#include <limits>

#include "archive/archive.h"
#include "archive/xml_tree.h"
#include "base/debug.h"
#include "game/game_data.h"
#include "platform/sjis.h"
#include "scene/message_token.h"

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A decimal number as "%d" reads it: white space, a sign, digits; clamped to the int32 range.
// Answers how many characters it took, 0 when the text does not start with a number.
size_t ReadDecimal(std::string_view text, int32_t* value) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  // The sign is consumed here, so a lone "-" still ends with i == digits below and counts as no
  // number.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits = i;
  int64_t n = 0;
  constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  // Capping at 2147483648 in every step keeps the next n * 10 far inside int64, however many
  // digits follow. That cap is one above the int32 maximum so that -2147483648 can still be
  // reached: "99999999999" becomes 2147483647 and "-99999999999" becomes -2147483648.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min(n * 10 + (text[i] - '0'), kLimit);
  // *value stays untouched without digits; callers rely on this to keep the default they put
  // there.
  if (i == digits) return 0;
  n = negative ? -n : n;
  *value = int32_t(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return i;
}

// Takes a null node, so callers can pass on a failed FindChild unchecked. The string belongs to
// the tree and is valid only while its XmlDocument lives.
const std::string* Attribute(const XmlNode* node, std::string_view name) {
  const XmlAttribute* attribute = node ? node->FindAttribute(name) : nullptr;
  return attribute ? &attribute->second : nullptr;
}

void CopyHeroName(const XmlNode* name, std::string_view attribute, std::string& part) {
  if (const std::string* value = Attribute(name, attribute)) part = SjisTruncate(*value, kConfigHeroNameLimit);
}

// The table of one chr or chl element: a pos without a name letter is left out, an x that is not a
// number is 0.
void ReadOffsets(const XmlNode* table, std::vector<CharacterOffset>& offsets) {
  if (!table) return;
  offsets.clear();
  for (const XmlNode* pos : table->GetChildren("pos")) {
    const std::string* name = Attribute(pos, "name");
    if (!name || name->empty()) continue;
    char letter = (*name)[0];
    // Only the first byte of the name counts and a to z are folded to capitals: name "b" with x
    // "-40" is stored as {'B', -40}. Repeated letters are all kept, in document order.
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    int32_t x = 0;
    if (const std::string* value = Attribute(pos, "x")) ReadDecimal(*value, &x);
    offsets.push_back({letter, x});
  }
}

// The tree of a config.xml text. A document the reader refuses is used as far as it was built,
// and a debug line tells the author where it went wrong.
XmlDocument ReadConfigDocument(std::string_view text) {
  XmlDocument document = ReadXmlDocument(text);
  // Reported but not fatal: the partial tree goes back to the caller, and its root may be null.
  if (document.result == XmlResult::SyntaxError)
    DebugPrintf("%s(%d): syntax error: %s\n", kConfigFileName, document.line, document.error.c_str());
  return document;
}

// The answer points into the document, which the caller must keep in a variable for as long as it
// uses the node.
const XmlNode* Part(const XmlDocument& document, std::string_view name) {
  return document.root ? document.root->FindChild(name) : nullptr;
}

ConfigEntries ReadEntries(std::string_view text, std::string_view partName, bool withText) {
  const XmlDocument document = ReadConfigDocument(text);
  ConfigEntries result;
  const XmlNode* part = Part(document, partName);
  // Without the part the answer is an empty list with the default cell size.
  if (!part) return result;
  if (const std::string* width = Attribute(part, "width")) ReadDecimal(*width, &result.cellWidth);
  if (const std::string* height = Attribute(part, "height")) ReadDecimal(*height, &result.cellHeight);
  for (const XmlNode* cg : part->GetChildren("cg")) {
    ConfigEntry entry;
    if (const std::string* pos = Attribute(cg, "pos")) {
      // "%d,%d": the y is read only when a comma follows the x directly.
      const std::string_view view(*pos);
      // For "12,34" used is 2, view[2] is the comma and y becomes 34. For "12 ,34" view[2] is a
      // space, so y stays 0. The size check covers a bare "12".
      const size_t used = ReadDecimal(view, &entry.x);
      if (used != 0 && used < view.size() && view[used] == ',') ReadDecimal(view.substr(used + 1), &entry.y);
    }
    if (const std::string* flag = Attribute(cg, "flag")) entry.flag = *flag;
    if (withText) entry.text = cg->GetText();
    // An entry is added even when pos or flag is missing, so an entry's index equals its cg
    // element's place in the part.
    result.entries.push_back(std::move(entry));
  }
  return result;
}

std::string LoadConfigText(Archive* scriptArchive) {
  // The length comes from the vector, so the text needs no terminator.
  const std::vector<char> text = ArchiveLoadText(scriptArchive, kConfigFileName);
  return std::string(text.data(), text.size());
}

}  // namespace

void ReadSystemConfigText(std::string_view text, SystemConfig& config) {
  const XmlDocument document = ReadConfigDocument(text);
  const XmlNode* system = Part(document, "system");
  if (!system) return;
  const XmlNode* name = system->FindChild("name");
  // name may be null here; CopyHeroName then leaves both parts as they were.
  CopyHeroName(name, "first", config.heroName1);
  CopyHeroName(name, "last", config.heroName2);
  for (const XmlNode* bgm : system->GetChildren("bgm")) {
    const std::string* mode = Attribute(bgm, "mode");
    const std::string* music = Attribute(bgm, "name");
    // A bgm without a name is skipped, so it cannot clear the music an earlier one set.
    if (!mode || !music) continue;
    if (*mode == "title")
      config.titleMusic = *music;
    else if (*mode == "cgmode")
      config.cgModeMusic = *music;
  }
  ReadOffsets(system->FindChild("chr"), config.characterX);
  ReadOffsets(system->FindChild("chl"), config.secondCharacterX);
}

void ReadSystemConfig(Archive* scriptArchive, SystemConfig& config) {
  ReadSystemConfigText(LoadConfigText(scriptArchive), config);
}

// Each value replaces what the game held, also when it is empty; the tables are not merged.
void ApplySystemConfig(const SystemConfig& config, GameData& game) {
  SetHeroNames(config.heroName1, config.heroName2);
  game.titleMusicName = config.titleMusic;
  game.cgModeMusicName = config.cgModeMusic;
  game.characterXTable = config.characterX;
  game.secondCharacterXTable = config.secondCharacterX;
}

ConfigEntries ReadAlbumEntriesText(std::string_view text) { return ReadEntries(text, "cgalbum", true); }

ConfigEntries ReadReplayEntriesText(std::string_view text) { return ReadEntries(text, "sceneplay", false); }

ConfigEntries ReadAlbumEntries(Archive* scriptArchive) { return ReadAlbumEntriesText(LoadConfigText(scriptArchive)); }

ConfigEntries ReadReplayEntries(Archive* scriptArchive) { return ReadReplayEntriesText(LoadConfigText(scriptArchive)); }

std::vector<std::string> SplitComma(std::string_view text) {
  std::vector<std::string> pieces;
  for (;;) {
    const size_t comma = SjisFind(text, ',');
    pieces.emplace_back(text.substr(0, comma));
    // Returning here matters: npos + 1 would wrap to 0 and the loop would never advance. Until
    // then substr(0, npos) has taken the whole rest, so "a,,b" gives "a", "" and "b", and "a,"
    // gives "a" and "".
    if (comma == std::string_view::npos) return pieces;
    text.remove_prefix(comma + 1);
  }
}
