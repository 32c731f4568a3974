// The installed fixed-pitch Japanese TrueType faces, as the settings dialog offers them.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/cp932.h"
#include "platform/font.h"
#include "platform/font_face.h"

namespace {

// The face's Japanese family name when it has one, else its first.
std::string JapaneseFamily(FcPattern* font) {
  FcChar8* first = nullptr;
  FcChar8* name = nullptr;
  FcChar8* lang = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (i == 0) first = name;
    if (FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
        std::strcmp(reinterpret_cast<const char*>(lang), "ja") == 0)
      return reinterpret_cast<const char*>(name);
  }
  return first ? reinterpret_cast<const char*>(first) : "";
}

}  // namespace

std::vector<std::string> ListFixedPitchFaces() {
  std::vector<std::string> names;
  std::lock_guard guard(FontConfigLock());
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, FC_FONTFORMAT, nullptr);
  if (!pattern || !objects) {
    if (pattern) FcPatternDestroy(pattern);
    if (objects) FcObjectSetDestroy(objects);
    return names;
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return names;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    // The IPA faces are "dual": full-width and half-width cells, which is what fixed pitch means
    // for Japanese text.
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    if (spacing != FC_MONO && spacing != FC_DUAL && spacing != FC_CHARCELL) continue;
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0)
      continue;
    std::string family = JapaneseFamily(font);
    std::string name = TableNameForFamily(family);
    if (name.empty()) {
      std::string latin;
      FcChar8* first = nullptr;
      if (FcPatternGetString(font, FC_FAMILY, 0, &first) == FcResultMatch) latin = reinterpret_cast<const char*>(first);
      name = TableNameForFamily(latin);
      // A name CP932 cannot spell could not be chosen back.
      if (name.empty() && Cp932ToUtf8(Utf8ToCp932(family)) == family) name = Utf8ToCp932(family);
    }
    if (name.empty() || name[0] == '@') continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  FcFontSetDestroy(set);
  return names;
}
