// Level ranges of the blit operations.
#pragma once
#include <cstdint>

#include "pixel/blt_params.h"

// The level an operation of the given depth reads, limited to its range.
int16_t ClampBltLevel(int depth, BlitOp op, int16_t level);
