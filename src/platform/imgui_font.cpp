#include "platform/imgui_font.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>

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

bool LoadImGuiJapaneseFont(float size) {
  ImGuiIO& io = ImGui::GetIO();
  std::string path = FindJapaneseGothicFont();
  if (!path.empty() && IsRegularFile(path)) {
    ImFontConfig config;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    if (io.Fonts->AddFontFromFileTTF(path.c_str(), size, &config, io.Fonts->GetGlyphRangesJapanese())) return true;
  }
  ImFontConfig config;
  config.SizePixels = size;
  io.Fonts->AddFontDefault(&config);
  return false;
}
