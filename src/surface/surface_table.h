// The table of device surfaces that can be rebuilt from where they came from (an image file, an
// archive entry or a DIB in memory) when the display reports them lost. Nothing in the game adds a
// record, so the table stays empty; the operations are complete all the same.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device_surface.h"

class Archive;
struct PaletteEntry;

enum SurfaceKind : int32_t {
  kSurfaceFree = 0,
  kSurfaceImageFile = 1,
  kSurfaceArchiveEntry = 2,
  kSurfaceMemoryDib = 3,
};

struct SurfaceRecord {
  int32_t kind = kSurfaceFree;
  std::unique_ptr<DeviceSurface> surface;  // null until created
  Archive* archive = nullptr;              // kind 2; not owned
  std::string name;                        // the file path (kind 1) or entry name (kind 2)
  const void* dib = nullptr;               // kind 3: header and colour table, and its rows; not owned
  size_t dibSize = 0;
  const void* bits = nullptr;  // null: the rows after the colour table
  size_t bitsSize = 0;
  SurfaceDevice* device = nullptr;  // makes the surface when there is none
  PaletteEntry* palette = nullptr;  // 256 entries refreshed from the image's colour table, or null
  int16_t first = 0;                // first palette entry to refresh
  int16_t count = 0;                // number of palette entries to refresh
  uint32_t caps = 0;                // capability flags for creation
  int32_t flag = 0;
};

inline constexpr int kSurfaceTableSize = 64;
extern std::array<SurfaceRecord, kSurfaceTableSize> SurfaceTable;

// Kind, surface and flag of every record become 0 (the surfaces are given back).
void ClearSurfaceTable();
// surface_restore for every record with a kind and a surface that reports itself lost.
void RestoreLostSurfaces();
// Reloads the record's surface from its origin, or creates it when there is none, and refreshes
// the palette when one is set; answers the surface. A creation that fails throws an ExceptionHandle
// naming the record; a reload that fails is ignored. Kind 0 (or an unknown kind) does nothing.
DeviceSurface* surface_restore(SurfaceRecord& record);
// True when the path's extension is ".png" in any case.
bool HasPngExtension(std::string_view path);
