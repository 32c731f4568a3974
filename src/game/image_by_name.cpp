/*
 * Looks a picture up in an archive by base name and turns the entry into a 32-bit surface.
 * LoadImageByName settles the format by extension and hands the bytes to the matching decoder.
 * JPEG, TIFF and BMP go through NewSurface, which either passes on the loaded surface with its
 * reference or releases it and answers null. The PNG branch leaves both reading and decoding to
 * LoadSurfaceArchive_Dx.
 */
#include "game/image_by_name.h"

#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/error.h"
#include "script/name_lists.h"
#include "surface/image_decoders.h"
#include "surface/surface.h"
#include "surface/surface_load.h"

namespace {

constexpr const char* kUnit = "script/scr_gui.cpp";

// A new 32-bit surface loaded by load(surface), or null (the surface released) when it answers 0.
template <typename Load>
Surface* NewSurface(Load&& load) {
  Surface* surface = CreateSurface(32);
  if (!load(*surface)) {
    surface->Release();
    return nullptr;
  }
  return surface;
}

}  // namespace

Surface* DecodeJpegSurface(const void* bytes, size_t size) {
  return NewSurface([&](Surface& s) { return DecodeJpegInto32(bytes, size, s); });
}

Surface* LoadImageByName(Archive* archive, std::string_view name, bool optional, bool recordSeen) {
  const std::string base(name);
  // The first hit decides: with both "bg01.tif" and "bg01.png" in the archive, the TIFF is loaded
  // and the PNG is not looked for.
  for (const char* extension : {".jpg", ".tif", ".png", ".bmp"}) {
    const std::string file = base + extension;
    if (!ArchiveFindName(archive, file, nullptr)) continue;
    // Noted before decoding, so a picture that then fails to decode has already been recorded.
    if (recordSeen) RecordImageSeen(file);
    const std::string_view ext(extension);
    if (ext == ".png") return LoadSurfaceArchive_Dx(archive, file);
    const std::vector<uint8_t> bytes = ArchiveLoad(archive, file);
    if (ext == ".jpg") {
      Surface* surface = DecodeJpegSurface(bytes.data(), bytes.size());
      if (!surface) ThrowException(kUnit, 528, 0, "Script Error: JPEG decode error '%s'.", base.c_str());
      return surface;
    }
    Surface* surface;
    if (ext == ".tif") {
      const auto dib = DecodeTiffDib(bytes.data(), bytes.size());
      surface = dib ? NewSurface([&](Surface& s) { return s.LoadBitmap(*dib); }) : nullptr;
      if (!surface) ThrowException(kUnit, 541, 0, "Script Error: cannot decode '%s'.", file.c_str());
    } else {
      surface = NewSurface([&](Surface& s) { return s.LoadBmp(bytes.data(), bytes.size()); });
      // The original answered a blank surface for a BMP that did not load; say so instead.
      if (!surface) ThrowException(kUnit, 541, 0, "Script Error: cannot decode '%s'.", file.c_str());
    }
    return surface;
  }
  if (optional) return nullptr;
  ThrowException(kUnit, 584, 0, "Script Error: file not found '%s'.", base.c_str());
}
