// Stand-in for a memory device context: what is drawn on it lands in the bitmap selected into it.
// A new context holds the stock 1x1 bitmap; a bitmap can be selected into one context at a time.
#pragma once
#include <memory>

class DibSection;

class MemoryDC {
 public:
  // A context compatible with the screen, holding the stock bitmap.
  static std::unique_ptr<MemoryDC> Create();

  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  // Gives the selected bitmap back (it is not deleted).
  ~MemoryDC();

  // Selects a bitmap; answers the one selected before, or null (nothing changed) when the bitmap is
  // null or already selected into another context.
  DibSection* SelectBitmap(DibSection* bitmap);
  // The bitmap drawing goes to (the stock bitmap until another is selected).
  DibSection* Bitmap() const { return bitmap_; }

 private:
  MemoryDC() = default;
  DibSection* bitmap_ = nullptr;
};
