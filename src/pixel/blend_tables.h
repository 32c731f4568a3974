// Channel lookup tables of the 16-bit row operations (5-bit channels), built once at start-up.
#pragma once
#include <cstdint>

// Indexed [level * 1024 + s * 32 + d]; entries 0..31.
extern uint8_t SubTable[33 * 32 * 32];
extern uint8_t BlendTable[33 * 32 * 32];
extern uint8_t AddTable[65 * 32 * 32];
// 15-bit colour (R << 10 | G << 5 | B) -> (R << 20) | (G << 10) | B, so (Spread555[s] << 5) | Spread555[d]
// holds the three level-block offsets s * 32 + d at bits 0, 10 and 20.
extern uint32_t Spread555[32768];
// Four zero words that the 16-bit vector mask routines compare weights against.
inline constexpr uint64_t ZeroWords = 0;

void BuildBlendTables();
