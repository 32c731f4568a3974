// xmltree FILE: reads a CP932 XML file as the game reads config.xml (text lines trimmed) and prints
// its tree in UTF-8: one line per element (its name and name="value" attributes) or text (quoted),
// indented two spaces a level. A document the reader refuses is printed as far as it was built,
// followed on stderr by the line where the reading stopped and what was wrong there.
//
// Exit code: 0 complete, 1 a syntax error, 2 a bad command line or a file that cannot be read.
#include <cstdio>
#include <string>

#include "archive/xml_tree.h"
#include "platform/cp932.h"
#include "platform/file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xmltree FILE\n");
    return 2;
  }
  auto bytes = ReadWholeFile(Utf8ToCp932(argv[1]));
  if (!bytes) {
    std::fprintf(stderr, "xmltree: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string text(bytes->begin(), bytes->end());
  const XmlDocument document = ReadXmlDocument(text);
  const std::string dump = Cp932ToUtf8(DumpXmlTree(document.root.get()));
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  if (document.result == XmlResult::SyntaxError) {
    const std::string why = Cp932ToUtf8(document.error);
    std::fprintf(stderr, "xmltree: %s: syntax error, reading stopped at line %d%s%s\n", argv[1], document.line,
                 why.empty() ? "" : ": ", why.c_str());
    return 1;
  }
  return 0;
}
