/*
 * Turns a Windows face name into a font file by way of fontconfig. A name found in the table is
 * looked up under its mapped family, and the result counts only if it really carries that family;
 * other names take fontconfig's nearest choice. Both paths fall back to the default face, which is
 * worked out once and kept.
 */
#include "platform/font_face.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

#include "platform/cp932.h"

namespace {

struct TableEntry {
  const char* windowsName;  // CP932
  const char* family;       // UTF-8 fontconfig family
};

// fontconfig's own aliases send these names to DejaVu; the game's text wants the IPA faces.
const TableEntry kFaceTable[] = {
    {"ＭＳ ゴシック", u8"IPAGothic"}, {"ＭＳ 明朝", u8"IPAMincho"}, {"ＭＳ Ｐゴシック", u8"IPAPGothic"},
    {"ＭＳ Ｐ明朝", u8"IPAPMincho"},  {"MS Gothic", u8"IPAGothic"}, {"MS Mincho", u8"IPAMincho"},
};

constexpr const char* kDefaultFamily = u8"IPAGothic";

// fontconfig's configuration lives until the program ends; giving it back then keeps leak checks
// meaningful.
struct ConfigLife {
  std::mutex lock;
  ConfigLife() { FcInit(); }
  ~ConfigLife() { FcFini(); }
};

// fontconfig's best match for a family in Japanese; wantFamily also requires that family itself.
FaceFile Match(const std::string& utf8Family, bool wantFamily) {
  // The first use of the lock runs FcInit, ahead of the calls below. The mutex is not recursive,
  // so a caller that already holds it would deadlock here.
  std::lock_guard guard(FontConfigLock());
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {};
  if (!utf8Family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Family.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FaceFile out;
  if (!match) return out;
  bool familyOk = !wantFamily;
  FcChar8* name = nullptr;
  // A font can list several family names, and a hit on one is enough. Without wantFamily the loop
  // never runs.
  for (int i = 0; !familyOk && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    familyOk = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(utf8Family.c_str())) == 0;
  FcChar8* file = nullptr;
  if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // The string belongs to the match pattern, so it is copied before the pattern is destroyed.
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  }
  FcPatternDestroy(match);
  return out;
}

}  // namespace

std::mutex& FontConfigLock() {
  static ConfigLife life;
  return life.lock;
}

FaceFile DefaultFaceFile() {
  static const FaceFile face = [] {
    FaceFile f = Match(kDefaultFamily, true);
    return f.path.empty() ? Match("", false) : f;
  }();
  return face;
}

FaceFile ResolveFaceFile(std::string_view cp932Face) {
  if (cp932Face.empty()) return DefaultFaceFile();
  for (const TableEntry& entry : kFaceTable) {
    if (cp932Face != entry.windowsName) continue;
    FaceFile f = Match(entry.family, true);
    return f.path.empty() ? DefaultFaceFile() : f;
  }
  FaceFile f = Match(Cp932ToUtf8(cp932Face), false);
  return f.path.empty() ? DefaultFaceFile() : f;
}

std::string TableNameForFamily(std::string_view utf8Family) {
  // The first entry wins where two names share a family: IPAGothic gives the full-width Japanese
  // name, not "MS Gothic".
  for (const TableEntry& entry : kFaceTable)
    if (utf8Family == entry.family) return entry.windowsName;
  return {};
}
