/*
 * Finds a Japanese font through fontconfig, bakes it with a chosen set of characters into the
 * current ImGui context's atlas, and tells whether a text can be drawn with it. The font path is
 * looked up once and kept, while the atlas is built anew on each call. An ImGui context must be
 * current for building and for glyph checks.
 */
#include "platform/imgui_font.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/file.h"

std::string FindJapaneseGothicFont() {
  std::string path;
  // A configuration of our own, released here, so the lookup leaves nothing behind.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
  if (!pattern) {
    FcConfigDestroy(config);
    return path;
  }
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    // FcFontMatch answers the nearest font even when the wanted one is not installed, so the
    // family name is checked too. The strings belong to match, so the path is copied before match
    // is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(family)).find("IPA") != std::string::npos)
      path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

bool BuildImGuiFont(float size, const std::vector<char32_t>& characters) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  // The ranges must outlive the atlas build; printable ASCII is always there.
  static ImVector<ImWchar> ranges;
  ImFontGlyphRangesBuilder builder;
  for (ImWchar c = 0x20; c < 0x7F; ++c) builder.AddChar(c);
  // Control characters and those beyond 16 bits are skipped: U+3042 goes in, U+1F600 does not.
  for (char32_t c : characters)
    if (c >= 0x20 && c < 0x10000) builder.AddChar(ImWchar(c));
  ranges.clear();
  builder.BuildRanges(&ranges);
  static const std::string path = FindJapaneseGothicFont();
  bool loaded = false;
  if (!path.empty() && IsRegularFile(path)) {
    ImFontConfig config;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    loaded = io.Fonts->AddFontFromFileTTF(path.c_str(), size, &config, ranges.Data) != nullptr;
  }
  if (!loaded) {
    ImFontConfig config;
    config.SizePixels = size;
    io.Fonts->AddFontDefault(&config);
  }
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // Asking for the pixels makes ImGui build the atlas now; the pixels themselves are not used
  // here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  return loaded;
}

bool ImGuiFontHasGlyphs(std::string_view utf8) {
  ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
  if (!font) return false;
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    unsigned int c = 0;
    int length = ImTextCharFromUtf8(&c, p, end);
    if (length <= 0) return false;
    if (!font->FindGlyphNoFallback(ImWchar(c))) return false;
    p += length;
  }
  return true;
}
