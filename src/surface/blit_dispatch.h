// The blit shared by both surface depths: clipping, the adjusted parameter record, table choice.
#pragma once
#include <cstdint>

#include "base/rect.h"

class Surface;
struct BltParams;

int DispatchBlt(Surface& destination, int32_t x, int32_t y, Surface* source, const Rect* sourceRect,
                const Rect* clip, const BltParams* params);

// The level an operation of the given depth reads, limited to its range.
int16_t ClampBltLevel(int depth, uint32_t op, int16_t level);
