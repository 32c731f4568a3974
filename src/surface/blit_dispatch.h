// Level ranges of the blit operations.
#pragma once
#include <cstdint>

#include "pixel/blt_params.h"

// The level an operation of the given depth reads, limited to its range.
int16_t ClampBltLevel(int depth, BlitOp op, int16_t level);

// The copy of a caller's record that the row operations of a depth rely on: the level limited to its
// range, the mask inversion turned into the invert value (16-bit) and the masks word completed.
void PrepareBltParams(int depth, BltParams& p);
