/*
 * Loads a named text from an archive, reporting any failure as "file not found", and searches
 * Shift-JIS text without regard to ASCII case.
 */
#include "game/script_text.h"

#include <string>

#include "archive/archive.h"
#include "base/debug.h"
#include "base/error.h"
#include "platform/sjis.h"

std::vector<char> LoadScriptText(Archive* archive, std::string_view name) {
  // The %s formats below need a NUL-terminated string, which a string_view does not promise.
  const std::string copy(name);
  if (archive && ArchiveFindName(archive, name, nullptr)) {
    try {
      return ArchiveLoadText(archive, name);
    } catch (const ExceptionHandle& e) {
      // Answered as not found, as a missing text is; the line keeps the real reason.
      DebugPrintf("%s: %s\n", copy.c_str(), e.message);
    }
  }
  ThrowException("script/scr_gui.cpp", 2915, 0, "Script: file not found '%s'", copy.c_str());
}

size_t FindNoCase(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return std::string_view::npos;
  for (size_t i = 0; i + pattern.size() <= text.size(); i += SjisCharLength(text, i))
    if (SjisEqualNoCase(text.substr(i, pattern.size()), pattern)) return i;
  return std::string_view::npos;
}
