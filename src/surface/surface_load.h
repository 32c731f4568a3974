// Loading a 32-bit surface from an archive entry.
#pragma once
#include <string_view>

class Archive;
class Surface;

// A new 32-bit surface (reference count 1, the caller's) loaded by Dib::LoadFile. A file that does
// not load throws "LoadSurfaceArchive_Dx: cannot decode '%s'.\n", a missing plain file
// "LoadSurfaceArchive_Dx: file not found '%s'.\n"; a missing entry throws the archive's error.
Surface* LoadSurfaceArchive_Dx(Archive* archive, std::string_view name);
