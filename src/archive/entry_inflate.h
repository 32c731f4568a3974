// Inflating one zlib-compressed archive entry in a single call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Inflates src into exactly dstSize bytes of dst. A stream that still has data when dst is full is
// accepted; one that ends (or runs out of input) before is not ("data ends early"). On other
// failures message gets zlib's text, or "???" when zlib gave none.
bool InflateEntry(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize, std::string* message);
