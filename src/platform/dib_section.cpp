/*
 * Makes and frees the pixel memory of bitmaps. Create checks the header first and allocates only
 * once depth, sides and total size have passed, so a refusal leaves nothing to undo; the
 * destructor hands a DC that still holds the bitmap over to the shared stock bitmap.
 */
#include "platform/dib_section.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/memory_dc.h"

namespace {
int unclearedFill = -1;
}  // namespace

void DibSection::SetUnclearedFill(int byte) { unclearedFill = byte; }

std::unique_ptr<DibSection> DibSection::Create(const BitmapInfoHeader& header, bool cleared) {
  const int bpp = header.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  if (header.compression != 0) return nullptr;
  // Widened before negating, because the most negative 32-bit height has no positive 32-bit
  // counterpart; a top-down height of -480 gives 480 rows.
  const int64_t rows = header.height < 0 ? -int64_t{header.height} : header.height;
  if (header.width <= 0 || header.width > kMaxSide || rows == 0 || rows > kMaxSide) return nullptr;
  const auto rowBytes = DibRowBytes(header.width, bpp);
  // Dividing the limit avoids a product that could overflow: with 32767 rows, a row may take 16384
  // bytes.
  if (!rowBytes || *rowBytes > kMaxBytes / static_cast<size_t>(rows)) return nullptr;
  const size_t bytes = *rowBytes * static_cast<size_t>(rows);

  std::unique_ptr<DibSection> dib(new DibSection);
  void* bits = ::operator new[](bytes, std::align_val_t{kAlignment}, std::nothrow);
  if (!bits) return nullptr;
  if (cleared)
    std::memset(bits, 0, bytes);
  else if (unclearedFill >= 0)
    std::memset(bits, unclearedFill, bytes);
  dib->bits_.reset(static_cast<uint8_t*>(bits));
  dib->width_ = header.width;
  dib->height_ = header.height;
  dib->bpp_ = bpp;
  dib->rowBytes_ = *rowBytes;
  return dib;
}

void DibSection::AlignedFree::operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t{kAlignment}); }

DibSection::~DibSection() {
  // A bitmap deleted while a DC still holds it would leave the DC drawing into freed memory.
  if (selectedInto_) selectedInto_->SelectBitmap(DibSection::Stock());
}

DibSection* DibSection::Stock() {
  // Released from its owner and so never destroyed: a DC can fall back on it until the program
  // ends.
  static DibSection* stock = [] {
    BitmapInfoHeader h;
    h.width = 1;
    h.height = 1;
    h.bitCount = 1;
    return Create(h).release();
  }();
  return stock;
}
