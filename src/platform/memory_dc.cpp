/*
 * Keeps bitmap_ and the bitmap's selectedInto_ in step; the stock bitmap gets no back link, so
 * many contexts can hold it at once.
 */
#include "platform/memory_dc.h"

#include "platform/dib_section.h"

std::unique_ptr<MemoryDC> MemoryDC::Create() {
  std::unique_ptr<MemoryDC> dc(new MemoryDC);
  dc->bitmap_ = DibSection::Stock();
  return dc;
}

MemoryDC::~MemoryDC() {
  if (bitmap_ && bitmap_ != DibSection::Stock()) bitmap_->selectedInto_ = nullptr;
}

DibSection* MemoryDC::SelectBitmap(DibSection* bitmap) {
  if (!bitmap) return nullptr;
  const bool stock = bitmap == DibSection::Stock();
  if (!stock && bitmap->selectedInto_ && bitmap->selectedInto_ != this) return nullptr;
  DibSection* previous = bitmap_;
  // Cleared before the new link is set, so selecting the bitmap already held leaves its link
  // intact.
  if (previous && previous != DibSection::Stock()) previous->selectedInto_ = nullptr;
  bitmap_ = bitmap;
  if (!stock) bitmap->selectedInto_ = this;
  return previous;
}
