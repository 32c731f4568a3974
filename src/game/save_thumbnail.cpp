/*
 * Makes the small picture stored with a save. It takes the background's own thumbnail image if the
 * archive has one, otherwise the surface of the background sprite, and scales it to the stored
 * size. When there is no usable surface the pixels stay zero, so a save can go on without a
 * picture.
 */
#include "game/save_thumbnail.h"

#include <cstring>
#include <memory>

#include "archive/archive.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/image_by_name.h"
#include "game/save_slot.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "scene/cell_sprite.h"
#include "surface/surface.h"

namespace {
constexpr size_t kCodeLength = 3;

// Surfaces are given back through Release, so the smart pointer must not delete them.
struct SurfaceRelease {
  void operator()(Surface* s) const { s->Release(); }
};
using SurfaceRef = std::unique_ptr<Surface, SurfaceRelease>;
}  // namespace

std::string ThumbnailImageName(const GuiScript& gui) {
  const ScreenStateBlock& background = gui.Session().screenState[kStateBackground];
  Archive* scripts = gui.Game().scriptArchive;
  if (background.kind != KindCode(BackgroundKind::Composed) || !scripts) return {};
  // Stops at three bytes or an earlier NUL: "abc0123" gives "thumb/abc".
  const size_t length = strnlen(background.name, kCodeLength);
  const std::string name = "thumb/" + std::string(background.name, length);
  if (ArchiveExists(scripts, name + ".tif") || ArchiveExists(scripts, name + ".png")) return name;
  return {};
}

std::vector<uint8_t> ScaleToThumbnail(Surface* source) {
  std::vector<uint8_t> pixels(kThumbnailPixelBytes, 0);
  if (!source || source->GetBpp() != 32) return pixels;
  SurfaceRef thumbnail(CreateSurface(32));
  if (!thumbnail || !thumbnail->Create(kThumbnailWidth, kThumbnailHeight)) return pixels;
  // Width and height are scaled separately, so other proportions are stretched. The copy below
  // needs exactly 58800 bytes.
  thumbnail->StretchBlt(thumbnail->ClipRect(), source, source->ClipRect());
  // A bottom-up bitmap keeps its bottom row first in memory, as the file stores it.
  if (thumbnail->GetHeight() == kThumbnailHeight && thumbnail->ImageBytes() == pixels.size())
    std::memcpy(pixels.data(), thumbnail->Bits(), pixels.size());
  return pixels;
}

std::vector<uint8_t> MakeSaveThumbnail(const GuiScript& gui) {
  const std::string name = ThumbnailImageName(gui);
  if (!name.empty()) {
    SurfaceRef image(LoadImageByName(gui.Game().scriptArchive, name, false, false));
    return ScaleToThumbnail(image.get());
  }
  // The sprite's surface is only borrowed and, unlike the loaded image, is not released here.
  CellSprite* background = gui.display.backgroundSprite;
  return ScaleToThumbnail(background ? background->GetSurface() : nullptr);
}
