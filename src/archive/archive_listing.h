// The file entries of a packed archive with their full paths, for tools and checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"

struct ArchiveListing {
  std::string name;  // CP932; folders joined with '/'
  int32_t record;
  uint32_t storedSize;
  uint32_t unpackedSize;
};

// Every file record reachable from the root (version 3: every record), in directory order of
// the walk; names lose their padding. Empty for a folder archive. A record is listed once even
// when a damaged directory reaches it twice.
std::vector<ArchiveListing> ListArchiveEntries(const Archive* archive);
