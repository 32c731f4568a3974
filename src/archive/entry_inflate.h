// Inflating one zlib-compressed archive entry in a single call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Inflates src into exactly dstSize bytes of dst: the stream must end exactly there. One that ends
// (or runs out of input) before is refused ("data ends early"), and so is one that still has data
// when dst is full ("data goes past its size"): the stated size is wrong either way. On other
// failures message gets zlib's text, or "???" when zlib gave none.
bool InflateEntry(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize, std::string* message);
