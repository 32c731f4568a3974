// Where a face name leads: the face table of the Windows Japanese faces and fontconfig matching.
#pragma once
#include <mutex>
#include <string>
#include <string_view>

struct FaceFile {
  std::string path;  // file system path (UTF-8)
  int index = 0;     // face index inside the file
};

// The file of a CP932 face name: the face table first, then fontconfig with lang=ja. An empty
// face, or one fontconfig cannot match, gives the default Japanese face. Empty path when fontconfig
// finds nothing at all.
FaceFile ResolveFaceFile(std::string_view cp932Face);
// The default Japanese face's file (IPA Gothic, else fontconfig's choice for lang=ja).
FaceFile DefaultFaceFile();
// The Windows face name (CP932) that the face table maps to this fontconfig family; empty if none.
std::string TableNameForFamily(std::string_view utf8Family);
// Held around every fontconfig call (which also keeps fontconfig set up until the program ends).
std::mutex& FontConfigLock();
