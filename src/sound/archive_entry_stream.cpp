#include "sound/byte_stream.h"

// Waits for the archive interface.
ByteStream* CreateArchiveEntryStream(Archive*) { return nullptr; }
