// Decoders of whole image files held in memory into packed DIBs. Each answers nullopt for data it
// cannot decode: PNG after its message box, JPEG after a debug line, TIFF silently.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "surface/packed_dib.h"

class Archive;
class Dib;

// Palette images stay indexed (1-, 2- and 4-bit indices widened to a byte each), greyscale becomes
// 8-bit indices over a grey ramp, RGB 24 bits and anything with transparency 32 bits (blue, green,
// red, alpha as stored). 16-bit samples keep their high byte.
std::optional<PackedDib> DecodePngDib(const void* bytes, size_t size);
// RGB, RGBA and grey-with-alpha files decoded straight into a 32-bit bitmap (created at the image's
// size), with the pixels that DecodePngDib and the 32-bit conversion give: 1 decoded; 0 failed
// (after the library's box; the bitmap is left 1 x 1); -1 another colour type or not a 32-bit
// bitmap, for DecodePngDib.
int DecodePngInto32(const void* bytes, size_t size, Dib& target);
// Always 24 bits a pixel; greyscale is widened to RGB, and CMYK and YCCK are taken to the colours
// their inks leave on white (inverted inks in files with an Adobe marker).
std::optional<PackedDib> DecodeJpegDib(const void* bytes, size_t size);
// The same pixels straight into a 32-bit bitmap (created at the image's size) with T 0, as the 32-bit
// conversion of DecodeJpegDib's picture: 1 decoded; 0 failed (the bitmap left 1 x 1 when it was made).
int DecodeJpegInto32(const void* bytes, size_t size, Dib& target);
// 8-bit samples in strips (RGB 24, RGBA 32, palette and grey 8 bits with a colour table) are read
// as they are stored; every other layout through the library's RGBA reader into 32 bits.
std::optional<PackedDib> DecodeTiffDib(const void* bytes, size_t size);

// The archive entry decoded by DecodePngDib. Throws the archive's error for a missing entry.
std::optional<PackedDib> LoadPngArchive(Archive* archive, std::string_view name);

// 16 when any of the first n entries of any table is 256 or more, else 8.
int CheckTiffColormap(int n, const uint16_t* red, const uint16_t* green, const uint16_t* blue);

// The library's message followed by "\n\nOnMemory:\n" (the message cut to fit 1023 bytes), in a box.
void ShowLibraryMessage(const char* message, const char* caption, unsigned type);
