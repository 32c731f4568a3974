// The XML tree tool end to end: a CP932 file in, its tree in UTF-8 out, and the exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "base/services.h"
#include "support/test_support.h"

namespace {
std::string Tool() {
  const char* binary = std::getenv("SN_BINARY_DIR");
  return binary ? std::string(binary) + "/tools/xmltree/xmltree" : "";
}

std::string FileText(const std::string& path) {
  auto bytes = LoadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// Runs the tool on the file; answers the exit code and puts what it printed into out (and what it
// wrote on stderr into err).
int RunTool(const TempDir& dir, const std::string& file, std::string* out, std::string* err = nullptr) {
  const std::string output = dir.Prefix() + "out.txt", errors = dir.Prefix() + "err.txt";
  const int status = std::system((Tool() + " " + file + " > " + output + " 2>" + errors).c_str());
  *out = FileText(output);
  if (err) *err = FileText(errors);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Xmltree, PrintsTheTreeInUtf8) {
  if (Tool().empty() || !FileExists(Tool())) GTEST_SKIP() << "xmltree not built (run through ctest)";
  TempDir dir;
  const std::string file =
      dir.Write("config.xml",
                Sjis(u8"<?xml version=\"1.0\"?>\r\n<config>\r\n <system>\r\n  <name first=\"浜野\" last=\"湊\"/>\r\n"
                     u8"  <bgm mode=\"title\" name=\"BGM01\"/>\r\n </system>\r\n"
                     u8" <cgalbum><cg pos=\"1,2\" flag=\"B01\">\r\n  B010000,\r\n  B010100\r\n </cg></cgalbum>\r\n"
                     u8"</config>\r\n"));
  std::string out;
  EXPECT_EQ(RunTool(dir, file, &out), 0);
  EXPECT_EQ(out,
            u8"config\n"
            u8"  system\n"
            u8"    name first=\"浜野\" last=\"湊\"\n"
            u8"    bgm mode=\"title\" name=\"BGM01\"\n"
            u8"  cgalbum\n"
            u8"    cg pos=\"1,2\" flag=\"B01\"\n"
            u8"      \"B010000,\\nB010100\"\n");
}

TEST(Xmltree, ExitCodes) {
  if (Tool().empty() || !FileExists(Tool())) GTEST_SKIP() << "xmltree not built (run through ctest)";
  TempDir dir;
  std::string out, err;
  // A syntax error: the tree as far as it was built, and where and why the reading stopped.
  EXPECT_EQ(RunTool(dir, dir.Write("cut.xml", "<a><b x='1'/>\n<c"), &out, &err), 1);
  EXPECT_EQ(out, "a\n  b x=\"1\"\n");
  EXPECT_NE(err.find("line 2: "), std::string::npos) << err;
  EXPECT_EQ(RunTool(dir, dir.Prefix() + "none.xml", &out), 2);
  EXPECT_EQ(RunTool(dir, "", &out), 2);
}
}  // namespace
