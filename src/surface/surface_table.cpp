/*
 * Rebuilds device surfaces from their recorded origin. RestoreLostSurfaces walks the table and
 * hands lost surfaces to surface_restore, which fetches the image by the record's kind and, for
 * files and archive entries, picks the PNG or BMP path by the name's extension. A PNG is decoded
 * to a DIB and so joins the path of DIBs in memory. Both paths reload an existing surface in place
 * or create a new one, then refresh the palette. The record's raw pointers are borrowed and must
 * stay valid while it can be restored.
 */
#include "surface/surface_table.h"

#include <optional>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "base/error.h"
#include "base/services.h"
#include "surface/bmp_file.h"
#include "surface/device_fill.h"
#include "surface/image_decoders.h"

std::array<SurfaceRecord, kSurfaceTableSize> SurfaceTable;

namespace {

[[noreturn]] void ThrowNotCreated(const SurfaceRecord& record, int32_t line) {
  ThrowException("surface", line, 0, "surface_restore: Don't created surface (%s)", record.name.c_str());
}

// A BMP file image into the record's surface (created when there is none), then its palette.
void RestoreFromBmp(SurfaceRecord& record, const std::vector<uint8_t>& file, int32_t line) {
  // Reloading in place keeps the surface's address valid for holders of the pointer
  // surface_restore answered.
  if (record.surface) {
    ReloadSurfaceFromBmp(record.surface.get(), file.data(), file.size());
  } else {
    record.surface = CreateSurfaceFromBmp(record.device, file.data(), file.size(), record.caps);
    if (!record.surface) ThrowNotCreated(record, line);
  }
  if (record.palette) PaletteFromBmp(file.data(), file.size(), record.palette, record.first, record.count);
}

// A DIB (rows after its colour table unless given) the same way.
void RestoreFromDib(SurfaceRecord& record, const void* dib, size_t dibSize, const void* bits, size_t bitsSize,
                    int32_t line) {
  if (record.surface) {
    // Without a DIB, as after a PNG that did not decode, an existing surface is left untouched.
    if (dib) ReloadSurfaceFromDib(record.surface.get(), dib, dibSize, bits, bitsSize);
  } else {
    record.surface = CreateSurfaceFromDib(record.device, dib, dibSize, bits, bitsSize, record.caps);
    if (!record.surface) ThrowNotCreated(record, line);
  }
  if (record.palette && dib) PaletteFromDib(dib, dibSize, record.palette, record.first, record.count);
}

void RestoreFromPng(SurfaceRecord& record, const std::optional<PackedDib>& dib, int32_t line) {
  RestoreFromDib(record, dib ? dib->Data() : nullptr, dib ? dib->Size() : 0, nullptr, 0, line);
}

}  // namespace

bool HasPngExtension(std::string_view path) {
  const size_t folder = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: in "a.png/file" the dot stands at 1 and
  // the separator at 5, so the path has no extension.
  if (dot == std::string_view::npos || (folder != std::string_view::npos && dot < folder)) return false;
  const std::string_view ext = path.substr(dot);
  if (ext.size() != 4) return false;
  const char* png = ".png";
  for (size_t i = 0; i < 4; ++i) {
    const char c = ext[i] >= 'A' && ext[i] <= 'Z' ? char(ext[i] - 'A' + 'a') : ext[i];
    if (c != png[i]) return false;
  }
  return true;
}

void ClearSurfaceTable() {
  for (SurfaceRecord& record : SurfaceTable) {
    // Name, origin and palette fields keep their old values; kind 0 is what makes surface_restore
    // pass the record over.
    record.kind = kSurfaceFree;
    record.surface.reset();
    record.flag = 0;
  }
}

void RestoreLostSurfaces() {
  // An error thrown for one record, such as a missing archive entry, ends the walk, so later
  // records stay unrestored.
  for (SurfaceRecord& record : SurfaceTable)
    if (record.kind != kSurfaceFree && record.surface && record.surface->IsLost() == kDeviceSurfaceLost)
      surface_restore(record);
}

DeviceSurface* surface_restore(SurfaceRecord& record) {
  switch (record.kind) {
    case kSurfaceImageFile: {
      // A file that cannot be read is an image that cannot be made.
      std::vector<uint8_t> bytes = LoadWholeFile(record.name).value_or(std::vector<uint8_t>{});
      if (HasPngExtension(record.name)) {
        const auto dib = bytes.empty() ? std::nullopt : DecodePngDib(bytes.data(), bytes.size());
        bytes.clear();
        RestoreFromPng(record, dib, 147);
      } else {
        RestoreFromBmp(record, bytes, 164);
      }
      break;
    }
    case kSurfaceArchiveEntry:
      // A missing entry throws the archive's error; a record without an archive has no image.
      if (HasPngExtension(record.name))
        RestoreFromPng(record, record.archive ? LoadPngArchive(record.archive, record.name) : std::nullopt, 104);
      else
        RestoreFromBmp(record, record.archive ? ArchiveLoad(record.archive, record.name) : std::vector<uint8_t>{}, 117);
      break;
    case kSurfaceMemoryDib:
      RestoreFromDib(record, record.dib, record.dibSize, record.bits, record.bitsSize, 184);
      break;
    default: break;
  }
  // Null for a free record that holds no surface.
  return record.surface.get();
}
