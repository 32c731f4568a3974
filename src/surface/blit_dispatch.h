// Level ranges of the blit operations.
#pragma once
#include <cstdint>

#include "pixel/blt_params.h"
#include "surface/clip.h"

class Surface;

// The level an operation of the given depth reads, limited to its range.
int16_t ClampBltLevel(int depth, BlitOp op, int16_t level);

// The copy of a caller's record that the row operations of a depth rely on: the level limited to its
// range, the mask inversion turned into the invert value (16-bit) and the masks word completed.
void PrepareBltParams(int depth, BltParams& p);

// Where a blit at (x, y) of the given source rectangle lands before any clip: the rectangle cut to
// the pixels the source (and mask) hold, placed as the cut moved it; *read, when given, receives the
// cut source rectangle. Empty when nothing of it can be read.
Rect64 BltPlacement(int64_t x, int64_t y, const Rect& given, const Surface& src, const Surface* mask,
                    Rect64* read = nullptr);
