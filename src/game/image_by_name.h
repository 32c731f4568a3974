// Pictures by base name: the archive entry is found under ".jpg", ".tif", ".png" or ".bmp", in that
// order, and decoded into a 32-bit surface.
#pragma once
#include <cstddef>
#include <string_view>

class Archive;
class Surface;

// A new 32-bit surface (the caller's reference) for the first extension the archive holds (its file
// name goes to the seen-image list when recordSeen is set); the others
// are not tried even when that one does not decode. No extension found: null when optional, else
// "Script Error: file not found '%s'." with the name. A JPEG that does not decode throws
// "Script Error: JPEG decode error '%s'." with the name; a TIFF, PNG or BMP that does not decode
// "Script Error: cannot decode '%s'." (a PNG: "LoadSurfaceArchive_Dx: cannot decode '%s'.\n") with
// the file name. An entry that cannot be read throws the archive's error.
Surface* LoadImageByName(Archive* archive, std::string_view name, bool optional, bool recordSeen);

// A new 32-bit surface from JPEG bytes, or null.
Surface* DecodeJpegSurface(const void* bytes, size_t size);
