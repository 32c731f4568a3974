// Test helpers: save and restore the row-operation tables, put a recording routine or a plain copy
// routine into them.
#pragma once
#include <array>
#include <cstring>
#include <vector>

#include "pixel/row_ops.h"

// Restores the four tables and MMXInUse when it goes out of scope.
class TablesGuard {
 public:
  TablesGuard() {
    std::memcpy(saved16_.data(), RowOps16, sizeof RowOps16);
    std::memcpy(saved16v_.data(), RowOps16MMX, sizeof RowOps16MMX);
    std::memcpy(saved32_.data(), RowOps32, sizeof RowOps32);
    std::memcpy(saved32v_.data(), RowOps32MMX, sizeof RowOps32MMX);
    savedInUse_ = MMXInUse;
  }
  ~TablesGuard() {
    std::memcpy(RowOps16, saved16_.data(), sizeof RowOps16);
    std::memcpy(RowOps16MMX, saved16v_.data(), sizeof RowOps16MMX);
    std::memcpy(RowOps32, saved32_.data(), sizeof RowOps32);
    std::memcpy(RowOps32MMX, saved32v_.data(), sizeof RowOps32MMX);
    MMXInUse = savedInUse_;
  }
  // Every slot of every table empty.
  static void ClearAll() {
    for (RowOp* t : {RowOps16, RowOps16MMX, RowOps32, RowOps32MMX}) std::fill(t, t + kRowOpTableSize, nullptr);
  }

 private:
  std::array<RowOp, kRowOpTableSize> saved16_{}, saved16v_{}, saved32_{}, saved32v_{};
  int savedInUse_ = 0;
};

// One call of a row routine as it arrived.
struct RowCall {
  int table = 0;  // which recording routine: 0 plain, 1 vector
  void* dst = nullptr;
  const void* src = nullptr;
  const void* mask = nullptr;
  int width = 0;
  BltParams params;
  int dstPitch = 0, srcPitch = 0, maskPitch = 0;
  int height = 0;
};

inline std::vector<RowCall>& RecordedCalls() {
  static std::vector<RowCall> calls;
  return calls;
}

template <int kTable>
void RecordRow(void* dst, const void* src, const void* mask, int width, const BltParams* params, int dstPitch,
               int srcPitch, int maskPitch, int height) {
  RecordedCalls().push_back({kTable, dst, src, mask, width, *params, dstPitch, srcPitch, maskPitch, height});
}

// Copies the source pixels as they are (bytes per pixel kBytes), like a plain copy without transparency:
// forward, row by row, with no care for overlap.
template <int kBytes>
void CopyRow(void* dst, const void* src, const void*, int width, const BltParams*, int dstPitch, int srcPitch, int,
             int height) {
  auto* d = static_cast<uint8_t*>(dst);
  auto* s = static_cast<const uint8_t*>(src);
  for (int r = 0; r < height; ++r, d += dstPitch, s += srcPitch)
    for (int i = 0; i < width * kBytes; ++i) d[i] = s[i];
}

// Slot 0 of the plain tables copies; everything else empty, vector tables off.
inline void UseCopyOnly() {
  TablesGuard::ClearAll();
  RowOps16[0] = CopyRow<2>;
  RowOps32[0] = CopyRow<4>;
  MMXInUse = 0;
}
