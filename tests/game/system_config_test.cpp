// config.xml: the system part, the album and replay entries and the comma lists.
#include "game/system_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/error.h"
#include "game/game_data.h"
#include "scene/message_token.h"
#include "support/test_support.h"

namespace {

// Gives a table as text such as [A:240 B:420]; an entry gets a space before it once the text holds
// more than the opening bracket.
std::string Describe(const std::vector<CharacterOffset>& table) {
  std::string out = "[";
  for (const CharacterOffset& entry : table)
    out += (out.size() > 1 ? " " : "") + std::string(1, entry.letter) + ":" + std::to_string(entry.x);
  return out + "]";
}

// Puts every value the system part can set into one string, so a case also fails when its document
// changes a value it should have left alone.
std::string Describe(const SystemConfig& c) {
  return "hero=" + c.heroName1 + "/" + c.heroName2 + " title=" + c.titleMusic + " cg=" + c.cgModeMusic +
         " chr=" + Describe(c.characterX) + " chl=" + Describe(c.secondCharacterX);
}

// Gives the cell size, then each entry as (x,y flag codes n=count). The codes and count are left
// out for an empty text, so an entry without a flag or text ends in a space, as in "(5,0 )".
std::string Describe(const ConfigEntries& e) {
  std::string out = std::to_string(e.cellWidth) + "x" + std::to_string(e.cellHeight);
  for (const ConfigEntry& entry : e.entries) {
    out += " (" + std::to_string(entry.x) + "," + std::to_string(entry.y) + " " + entry.flag;
    if (!entry.text.empty()) {
      std::string codes;
      for (const std::string& code : SplitComma(entry.text)) codes += (codes.empty() ? "" : "|") + code;
      // The count is needed because a leading empty code leaves no mark in the joined text: ",a"
      // would give "a n=2".
      out += " " + codes + " n=" + std::to_string(SplitComma(entry.text).size());
    }
    out += ")";
  }
  return out;
}

// Values the reader must keep where the document has nothing for them.
SystemConfig Defaults() {
  SystemConfig c;
  // None of these values occurs in a test document, so a D1 or T0 in a result can only be a
  // default that was kept.
  c.heroName1 = "D1";
  c.heroName2 = "D2";
  c.titleMusic = "T0";
  c.cgModeMusic = "C0";
  c.characterX = {{'Z', 1}};
  c.secondCharacterX = {{'Y', 2}};
  return c;
}

std::string Wrap(const std::string& system) { return "<config><system>" + system + "</system></config>"; }

TEST(SystemConfig, TheSystemPart) {
  const std::string longAscii(70, 'n');
  // Both names are longer than the limit. The ASCII one is kept to 63 bytes, the kanji one to 62,
  // since a character that would straddle the limit is dropped whole.
  std::string longKanji;
  for (int i = 0; i < 40; ++i) longKanji += "空";
  // Repeated elements follow two rules: for bgm the last one with a matching mode wins, while for
  // name, chr and chl the first one counts. An empty chr differs from a missing one: it clears the
  // list, where a missing one keeps the default. An x is read up to the first character that is no
  // digit, so ' 12px' is 12; no number gives 0, and a number too large stops at 2147483647.
  const struct {
    const char* what;
    std::string document;
    std::string want;
  } cases[] = {
      {"everything",
       Wrap("<name first='浜野' last='湊'/><bgm mode='title' name='BGM01'/><bgm mode='cgmode' name='BGM02'/>"
            "<chr><pos name='A' x='240'/><pos name='B' x='420'/></chr><chl><pos name='*' x='300'/></chl>"),
       "hero=浜野/湊 title=BGM01 cg=BGM02 chr=[A:240 B:420] chl=[*:300]"},
      {"two title bgm elements: the second wins",
       Wrap("<bgm mode='title' name='ONE'/><bgm mode='other' name='X'/><bgm mode='title' name='TWO'/>"),
       "hero=D1/D2 title=TWO cg=C0 chr=[Z:1] chl=[Y:2]"},
      {"modes are compared exactly", Wrap("<bgm mode='Title' name='X'/><bgm mode='cgmode ' name='Y'/>"),
       "hero=D1/D2 title=T0 cg=C0 chr=[Z:1] chl=[Y:2]"},
      {"lower-case letters are upper-cased, '*' stays, the first byte counts",
       Wrap("<chr><pos name='a' x='10'/><pos name='*' x='20'/><pos name='bc' x='30'/><pos name='1' x='40'/></chr>"),
       "hero=D1/D2 title=T0 cg=C0 chr=[A:10 *:20 B:30 1:40] chl=[Y:2]"},
      {"x values as decimal numbers",
       Wrap("<chl><pos name='A' x='-40'/><pos name='B' x=' 12px'/><pos name='C' x='left'/><pos name='D'/>"
            "<pos name='E' x='99999999999'/></chl>"),
       "hero=D1/D2 title=T0 cg=C0 chr=[Z:1] chl=[A:-40 B:12 C:0 D:0 E:2147483647]"},
      {"an empty table empties its list", Wrap("<chr/>"), "hero=D1/D2 title=T0 cg=C0 chr=[] chl=[Y:2]"},
      {"only the first name, chr and chl count",
       Wrap("<name first='A' last='B'/><name first='C' last='D'/><chr><pos name='P' x='1'/></chr>"
            "<chr><pos name='Q' x='2'/></chr>"),
       "hero=A/B title=T0 cg=C0 chr=[P:1] chl=[Y:2]"},
      {"names are case-sensitive", "<config><System><name first='X' last='Y'/></System></config>",
       "hero=D1/D2 title=T0 cg=C0 chr=[Z:1] chl=[Y:2]"},
      {"the root may have any name", "<設定><system><name first='X' last='Y'/></system></設定>",
       "hero=X/Y title=T0 cg=C0 chr=[Z:1] chl=[Y:2]"},
      {"a hero name over 63 bytes is cut at a character boundary",
       Wrap("<name first='" + longAscii + "' last='" + longKanji + "'/>"),
       "hero=" + longAscii.substr(0, 63) + "/" + longKanji.substr(0, 62) + " title=T0 cg=C0 chr=[Z:1] chl=[Y:2]"},
      {"what parsed before a syntax error is used",
       "<config><system><name first='X' last='Y'/><bgm mode=", "hero=X/Y title=T0 cg=C0 chr=[Z:1] chl=[Y:2]"},
      {"no document at all", "", "hero=D1/D2 title=T0 cg=C0 chr=[Z:1] chl=[Y:2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The reader writes only over what it finds, so each case needs its own defaults; with a
    // shared config, values from the case before would pass as kept ones.
    SystemConfig config = Defaults();
    ReadSystemConfigText(c.document, config);
    EXPECT_EQ(Describe(config), c.want);
  }
}

TEST(SystemConfig, AlbumAndReplayEntries) {
  // Width and height fall back separately, to 140 and 105, so width 160 with a bad height gives
  // 160x105. A position is read as by sscanf: in ' 5 , 6' the space before the comma ends the
  // match after x, giving 5,0, and 'x,9' matches nothing and gives 0,0. The text inside a replay
  // entry is not kept.
  const struct {
    const char* what;
    std::string document;
    std::string album, replay;
  } cases[] = {
      {"entries in document order",
       "<c><cgalbum width='150' height='110'><cg pos='10,20' flag='B01'>B010000</cg>"
       "<cg pos='200,20' flag='B02'>B020000,H010000</cg></cgalbum>"
       "<sceneplay><cg pos='30,40' flag='SEASIDE'>ignored</cg></sceneplay></c>",
       "150x110 (10,20 B01 B010000 n=1) (200,20 B02 B020000|H010000 n=2)", "140x105 (30,40 SEASIDE)"},
      {"width 160 with a height that is not a number", "<c><cgalbum width='160' height='tall'/></c>", "160x105",
       "140x105"},
      {"a trailing comma gives an empty last code",
       "<c><cgalbum><cg pos='1,2' flag='B01'>B010000,B010100,</cg></cgalbum></c>",
       "140x105 (1,2 B01 B010000|B010100| n=3)", "140x105"},
      {"positions read as \"%d,%d\"",
       "<c><sceneplay width=' 90'><cg pos=' 5 , 6'/><cg pos='7,'/><cg pos='x,9'/><cg "
       "pos='-3,-4'/><cg/></sceneplay></c>",
       "140x105", "90x105 (5,0 ) (7,0 ) (0,0 ) (-3,-4 ) (0,0 )"},
      {"only the first part of each name counts",
       "<c><cgalbum width='1'/><cgalbum width='2'/><sceneplay height='3'/><sceneplay height='4'/></c>", "1x105",
       "140x3"},
      {"no parts", "<c/>", "140x105", "140x105"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both readers get the same document, so one that took entries from the other's part would
    // show here.
    EXPECT_EQ(Describe(ReadAlbumEntriesText(c.document)), c.album);
    EXPECT_EQ(Describe(ReadReplayEntriesText(c.document)), c.replay);
  }
}

// A whole config.xml, from which each element (with what it holds) or attribute is left out in turn.
const std::string kWhole =
    "<config>\n"
    " <system>\n"
    "  <name first='浜野' last='湊'/>\n"
    "  <bgm mode='title' name='BGM01'/>\n"
    "  <bgm mode='cgmode' name='BGM02'/>\n"
    "  <chr>\n"
    "   <pos name='A' x='240'/>\n"
    "  </chr>\n"
    "  <chl>\n"
    "   <pos name='B' x='300'/>\n"
    "  </chl>\n"
    " </system>\n"
    " <cgalbum width='150' height='110'>\n"
    "  <cg pos='10,20' flag='B01'>B010000,B010100</cg>\n"
    " </cgalbum>\n"
    " <sceneplay width='120' height='90'>\n"
    "  <cg pos='30,40' flag='SEASIDE'/>\n"
    " </sceneplay>\n"
    "</config>\n";

// The text from the line that starts with first to the end of the line that starts with last.
std::string Lines(const std::string& first, const std::string& last) {
  // The search for last starts at first, so a closing tag further up is not taken. The spaces at
  // the front of first belong to the cut, and the + 1 takes the line break with it. If first is
  // not in the document, substr throws std::out_of_range.
  const size_t begin = kWhole.find(first);
  const size_t end = kWhole.find('\n', kWhole.find(last, begin)) + 1;
  return kWhole.substr(begin, end - begin);
}

TEST(SystemConfig, EachElementOrAttributeLeftOutKeepsItsDefault) {
  // These are the results for the whole document; each case below differs from them only in what
  // its removed text carried.
  const std::string all = "hero=浜野/湊 title=BGM01 cg=BGM02 chr=[A:240] chl=[B:300]";
  const std::string album = "150x110 (10,20 B01 B010000|B010100 n=2)";
  const std::string replay = "120x90 (30,40 SEASIDE)";
  const std::string none = "hero=D1/D2 title=T0 cg=C0 chr=[Z:1] chl=[Y:2]";
  // Leaving out the <config> line makes <system> the root, so no reader finds its part one level
  // below and all give defaults. A pos without a name is dropped, while one without an x stays
  // with x 0. Without its only pos the chr list is empty, but without the chr element the default
  // list stays.
  const struct {
    std::string removed;
    std::string system, album, replay;
  } cases[] = {
      {"", all, album, replay},
      {"<config>\n", none, "140x105", "140x105"},
      {Lines(" <system>", " </system>"), none, album, replay},
      {"  <name first='浜野' last='湊'/>\n", "hero=D1/D2 title=BGM01 cg=BGM02 chr=[A:240] chl=[B:300]", album, replay},
      {" first='浜野'", "hero=D1/湊 title=BGM01 cg=BGM02 chr=[A:240] chl=[B:300]", album, replay},
      {" last='湊'", "hero=浜野/D2 title=BGM01 cg=BGM02 chr=[A:240] chl=[B:300]", album, replay},
      {"  <bgm mode='title' name='BGM01'/>\n", "hero=浜野/湊 title=T0 cg=BGM02 chr=[A:240] chl=[B:300]", album, replay},
      {" mode='title'", "hero=浜野/湊 title=T0 cg=BGM02 chr=[A:240] chl=[B:300]", album, replay},
      {" name='BGM02'", "hero=浜野/湊 title=BGM01 cg=C0 chr=[A:240] chl=[B:300]", album, replay},
      {Lines("  <chr>", "  </chr>"), "hero=浜野/湊 title=BGM01 cg=BGM02 chr=[Z:1] chl=[B:300]", album, replay},
      {"   <pos name='A' x='240'/>\n", "hero=浜野/湊 title=BGM01 cg=BGM02 chr=[] chl=[B:300]", album, replay},
      {" name='A'", "hero=浜野/湊 title=BGM01 cg=BGM02 chr=[] chl=[B:300]", album, replay},
      {" x='240'", "hero=浜野/湊 title=BGM01 cg=BGM02 chr=[A:0] chl=[B:300]", album, replay},
      {Lines("  <chl>", "  </chl>"), "hero=浜野/湊 title=BGM01 cg=BGM02 chr=[A:240] chl=[Y:2]", album, replay},
      {"   <pos name='B' x='300'/>\n", "hero=浜野/湊 title=BGM01 cg=BGM02 chr=[A:240] chl=[]", album, replay},
      {Lines(" <cgalbum", " </cgalbum>"), all, "140x105", replay},
      {" width='150'", all, "140x110 (10,20 B01 B010000|B010100 n=2)", replay},
      {"  <cg pos='10,20' flag='B01'>B010000,B010100</cg>\n", all, "150x110", replay},
      {" pos='10,20'", all, "150x110 (0,0 B01 B010000|B010100 n=2)", replay},
      {" flag='B01'", all, "150x110 (10,20  B010000|B010100 n=2)", replay},
      {"B010000,B010100", all, "150x110 (10,20 B01)", replay},
      {Lines(" <sceneplay", " </sceneplay>"), all, album, "140x105"},
      {" height='90'", all, album, "120x105 (30,40 SEASIDE)"},
      {"  <cg pos='30,40' flag='SEASIDE'/>\n", all, album, "120x90"},
      {" flag='SEASIDE'", all, album, "120x90 (30,40 )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removed);
    std::string text = kWhole;
    if (!c.removed.empty()) {
      // Only the first match is taken out, so a removed text that occurs more than once would hit
      // the earliest place.
      const size_t at = text.find(c.removed);
      // A case whose text is no longer in kWhole must stop here, since erasing at npos would
      // throw.
      ASSERT_NE(at, std::string::npos);
      text.erase(at, c.removed.size());
    }
    SystemConfig config = Defaults();
    ReadSystemConfigText(text, config);
    EXPECT_EQ(Describe(config), c.system);
    EXPECT_EQ(Describe(ReadAlbumEntriesText(text)), c.album);
    EXPECT_EQ(Describe(ReadReplayEntriesText(text)), c.replay);
  }
}

// A document the reader refuses is used as far as it goes, and each reader says where it went wrong.
TEST(SystemConfig, AMalformedDocumentIsReportedWithItsLine) {
  {
    // The inner block ends this capture before the next one starts, so the checks further down
    // count only the messages of the broken documents.
    DebugCapture debug;
    SystemConfig config = Defaults();
    ReadSystemConfigText(kWhole, config);
    ReadAlbumEntriesText(kWhole);
    ReadReplayEntriesText(kWhole);
    EXPECT_EQ(debug.All(), "");
  }
  const std::string cut = kWhole.substr(0, kWhole.find("BGM01"));
  DebugCapture debug;
  SystemConfig config = Defaults();
  ReadSystemConfigText(cut, config);
  EXPECT_EQ(config.heroName2, "湊");
  EXPECT_EQ(config.titleMusic, "T0");
  EXPECT_EQ(Describe(ReadAlbumEntriesText(cut)), "140x105");
  const std::string line = "config.xml(4): syntax error: the text ends inside tag 'bgm'\n";
  // Each reader parses the text for itself, so the two calls report the same error once each.
  EXPECT_EQ(debug.All(), line + line);
  ReadReplayEntriesText("<config>\n<sceneplay width='1'>\n <cg pos=1/>\n</sceneplay></config>");
  ASSERT_EQ(debug.Lines().size(), 3u);
  EXPECT_EQ(debug.Lines().back(), "config.xml(3): syntax error: the value of attribute 'pos' is not in quotes\n");
}

TEST(SystemConfig, ADocumentCutAnywhereIsReadAsFarAsItGoes) {
  DebugCapture debug;
  const std::string& whole = kWhole;
  const std::string afterName = "last='湊'/>";
  // The first length at which the name tag is complete. From there on the last name must be read;
  // for shorter cuts the test only asks that the readers return without throwing.
  const size_t namesEnd = whole.find(afterName) + afterName.size();
  // Every byte length is tried, from the empty text to the whole one, so cuts also fall inside
  // tags, quotes and multi-byte characters.
  for (size_t size = 0; size <= whole.size(); ++size) {
    SystemConfig config = Defaults();
    const std::string cut = whole.substr(0, size);
    ReadSystemConfigText(cut, config);
    ReadAlbumEntriesText(cut);
    ReadReplayEntriesText(cut);
    if (size >= namesEnd) {
      EXPECT_EQ(config.heroName2, "湊") << size;
    }
  }
}

TEST(SystemConfig, ReadFromTheScriptArchive) {
  TempDir dir;
  Archive* archive = ArchiveOpenDirectory(dir.Path().string());
  SystemConfig config;
  // Stays empty if nothing is thrown, which then fails the comparison below.
  std::string message;
  try {
    ReadSystemConfig(archive, config);
  } catch (const ExceptionHandle& e) {
    message = e.message;
  }
  EXPECT_EQ(message, "File not found 'config.xml'.");
  // The file is written after the archive was opened and is still found, so a folder archive looks
  // on the disk when it reads, not just when it is opened.
  dir.Write("config.xml",
            "<c><system><name first='A' last='B'/></system><cgalbum width='1'/><sceneplay width='2'/></c>\r\n");
  ReadSystemConfig(archive, config);
  EXPECT_EQ(config.heroName1, "A");
  EXPECT_EQ(ReadAlbumEntries(archive).cellWidth, 1);
  EXPECT_EQ(ReadReplayEntries(archive).cellWidth, 2);
  ArchiveClose(archive);
}

TEST(SystemConfig, AppliedWhereTheGameUsesIt) {
  SystemConfig config;
  ReadSystemConfigText(Wrap("<name first='浜野' last='湊'/><bgm mode='title' name='BGM01'/>"
                            "<bgm mode='cgmode' name='BGM02'/><chr><pos name='A' x='480'/></chr>"
                            "<chl><pos name='*' x='40'/></chl>"),
                       config);
  GameData game;
  // The hero names go to globals; the music names and both tables go into the GameData passed in.
  ApplySystemConfig(config, game);
  EXPECT_STREQ(HeroNamePart1, "浜野");
  EXPECT_STREQ(HeroNamePart2, "湊");
  EXPECT_EQ(game.titleMusicName, "BGM01");
  EXPECT_EQ(game.cgModeMusicName, "BGM02");
  EXPECT_EQ(Describe(game.characterXTable), "[A:480]");
  EXPECT_EQ(Describe(game.secondCharacterXTable), "[*:40]");
  // The hero names outlive this test's objects, so they are emptied for the tests that follow.
  SetHeroNames("", "");
}

TEST(SplitComma, PiecesBetweenCommasUntrimmed) {
  // There is one piece more than there are commas: "" gives one empty piece, "," gives two and
  // "a,,b" three. The kanji row checks that the bytes of a multi-byte character are not taken for
  // a separator.
  const struct {
    std::string text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,b", {"a", "b"}},       {"a,b,", {"a", "b", ""}}, {"", {""}},
      {",", {"", ""}},           {",a", {"", "a"}},        {"a,,b", {"a", "", "b"}},
      {" a , b", {" a ", " b"}}, {"表,示", {"表", "示"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitComma(c.text), c.pieces) << c.text;
}

}  // namespace
