// The LZSS decoder: a 4096-byte ring, 18-byte matches, flag bits from the lowest up (set = literal).
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes src into dst, stopping when the source is used up or capacity bytes are written; the
// ring starts zeroed on every call. Answers the bytes written.
size_t LzssDecode(uint8_t* dst, size_t capacity, const uint8_t* src, size_t srcLength);
