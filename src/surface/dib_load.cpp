// Loading packed DIBs and image files into a bitmap of the object's own depth.
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "base/error.h"
#include "base/services.h"
#include "platform/file.h"
#include "surface/bmp_file.h"
#include "surface/dib.h"
#include "surface/image_decoders.h"
#include "surface/surface.h"
#include "surface/surface_load.h"

// The depth of the object, not that of the block, picks the converter; any depth but 16 and 32
// answers 0 without reading the data.
int Dib::LoadBitmap(const void* block, size_t blockSize, const void* bits, size_t bitsSize) {
  switch (bpp_) {
    case 16: return ConvertTo16(block, blockSize, bits, bitsSize);
    case 32: return ConvertTo32(block, blockSize, bits, bitsSize);
    default: return 0;
  }
}

int Dib::LoadBitmap(const PackedDib& dib) { return LoadBitmap(dib.Data(), dib.Size()); }

int Dib::LoadBmp(const void* file, size_t size) {
  const auto info = BmpInfoFromFile(file, size);
  if (!info) return 0;
  const auto* p = static_cast<const uint8_t*>(file);
  // The header block runs up to tableEnd, so it takes in the colour table; the pixel block runs
  // from bitsOffset to the end of the file.
  return LoadBitmap(p + info->headerOffset, info->tableEnd - info->headerOffset, p + info->bitsOffset,
                    size - info->bitsOffset);
}

int Dib::LoadFile(Archive* archive, std::string_view name) {
  std::vector<uint8_t> bytes;
  if (archive) {
    bytes = ArchiveLoad(archive, name);
  } else {
    auto file = LoadWholeFile(name);
    if (!file) return 0;
    bytes = std::move(*file);
  }
  const uint8_t* p = bytes.data();
  const size_t size = bytes.size();
  if (size >= 2 && p[0] == 'B' && p[1] == 'M') return LoadBmp(p, size);
  if (size >= 4 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') {
    // A negative answer sends the file on to the route through a PackedDib; 0 or more is final, so
    // a 0 here is returned as a failure with no second try.
    if (const int direct = DecodePngInto32(p, size, *this); direct >= 0) return direct;
    const auto dib = DecodePngDib(p, size);
    return dib ? LoadBitmap(*dib) : 0;
  }
  if (size >= 3 && p[0] == 'H' && p[1] == 'B' && p[2] == 'M' && bpp_ == 16) return LoadHbm(p, size);
  return 0;
}

Surface* LoadSurfaceArchive_Dx(Archive* archive, std::string_view name) {
  Surface* surface = CreateSurface(32);
  int loaded = 0;
  // The surface is held by a raw pointer, so a throw from the loading must release it here before
  // passing on.
  try {
    loaded = surface->LoadFile(archive, name);
  } catch (...) {
    surface->Release();
    throw;
  }
  if (!loaded) {
    surface->Release();
    // The name is a view that need not end in a zero byte, which %s relies on.
    const std::string copy(name);
    // A missing archive entry has thrown already: only a plain file can be missing here.
    if (!archive && !IsRegularFile(copy))
      ThrowException("dxdraw/dxdraw", 1637, 0, "LoadSurfaceArchive_Dx: file not found '%s'.\n", copy.c_str());
    ThrowException("dxdraw/dxdraw", 1637, 0, "LoadSurfaceArchive_Dx: cannot decode '%s'.\n", copy.c_str());
  }
  return surface;
}
