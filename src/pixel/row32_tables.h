// Constant tables of the plain 32-bit row operations.
#pragma once
#include <array>
#include <cstdint>

// [a][b] = (a * b) div 255: the plain form's stand-in for division by 255.
extern const std::array<std::array<uint8_t, 256>, 256> MulDiv255;
