// Level ranges of the blit operations.
#pragma once
#include <cstdint>

// The level an operation of the given depth reads, limited to its range.
int16_t ClampBltLevel(int depth, uint32_t op, int16_t level);
