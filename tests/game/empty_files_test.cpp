// An empty config.xml, scenario or picture is answered as a missing one, with a debug line that
// says the file is there but empty.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive/archive_fixture.h"
#include "game/image_by_name.h"
#include "game/script_text.h"
#include "game/system_config.h"
#include "surface/surface.h"

namespace {
struct EmptyFile {
  const char* entry;   // the empty entry
  const char* thrown;  // what the reader throws, as for a missing file
  std::function<void(Archive*)> read;
};

// Each row pairs an empty entry with the exact text its reader throws. Pictures are asked for by
// bare name, yet the message names the file that was found: asking for bg01 gives 'bg01.png'. The
// config and script readers take the full name.
const EmptyFile kEmptyFiles[] = {
    {"config.xml", "File not found 'config.xml'.",
     [](Archive* a) {
       SystemConfig config;
       ReadSystemConfig(a, config);
     }},
    {"_start.txt", "Script: file not found '_start.txt'", [](Archive* a) { LoadScriptText(a, "_start.txt"); }},
    {"bg01.png", "File not found 'bg01.png'.", [](Archive* a) { LoadImageByName(a, "bg01", false, false); }},
    {"bg02.jpg", "File not found 'bg02.jpg'.", [](Archive* a) { LoadImageByName(a, "bg02", false, false); }},
};

void ExpectEmptyFilesSaySo(Archive* archive) {
  for (const EmptyFile& file : kEmptyFiles) {
    // The capture is made anew for each entry, so a debug line printed for an earlier one cannot
    // satisfy the search for this one.
    DebugCapture debug;
    // The row's own name is streamed into both checks, because one loop runs all the readers and a
    // bare failure would not say which.
    EXPECT_EQ(ThrownMessage([&] { file.read(archive); }), file.thrown) << file.entry;
    const std::string line = "'" + std::string(file.entry) + "' is empty (an empty file counts as missing).\n";
    EXPECT_NE(debug.All().find(line), std::string::npos) << file.entry << ": " << debug.All();
  }
}

TEST(EmptyFiles, PackedArchiveEntriesAreMissingAndSaidToBeEmpty) {
  std::vector<FixtureFile> files;
  for (const EmptyFile& file : kEmptyFiles) files.push_back({file.entry, ""});
  TempDir dir;
  ArchiveHolder archive(OpenArchive(WriteImage(dir, BuildArchive({}, files))));
  ASSERT_TRUE(archive);
  ExpectEmptyFilesSaySo(archive.get());
}

TEST(EmptyFiles, PlainFolderFilesAreMissingAndSaidToBeEmpty) {
  TempDir dir;
  for (const EmptyFile& file : kEmptyFiles) dir.Write(file.entry, "");
  ArchiveHolder archive(ArchiveOpenDirectory(dir.Path().string()));
  ExpectEmptyFilesSaySo(archive.get());
}

TEST(EmptyFiles, AMissingFileSaysNothingOfEmptiness) {
  TempDir dir;
  ArchiveHolder archive(ArchiveOpenDirectory(dir.Path().string()));
  DebugCapture debug;
  // With no file under any extension, the message carries the name as asked, 'bg01', and not
  // 'bg01.png' as in the table above.
  EXPECT_EQ(ThrownMessage([&] { LoadImageByName(archive.get(), "bg01", false, false); }),
            "Script Error: file not found 'bg01'.");
  EXPECT_EQ(debug.All().find("empty"), std::string::npos);
}
}  // namespace
