// The XML reader and its tree: documents in, result and tree out, as the game's files need them
// read (lenient, Shift-JIS, trimmed text lines).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/xml_parser.h"
#include "archive/xml_text_source.h"
#include "archive/xml_tree.h"

namespace {

struct DocumentCase {
  const char* what;
  std::string document;
  XmlResult result;
  std::string dump;
};

// Nested entities that would grow to 10^8 bytes.
std::string ExpandingDocument() {
  // e0 is ten bytes and every later entity names the one before it ten times, so e1 stands for 100
  // bytes, e2 for 1000 and e7 for 10^8, while the document itself stays at a few hundred bytes.
  std::string doc = "<!DOCTYPE r [<!ENTITY e0 \"0123456789\">";
  for (int i = 1; i <= 7; ++i) {
    doc += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) doc += "&e" + std::to_string(i - 1) + ";";
    doc += "\">";
  }
  return doc + "]><r>&e7;</r>";
}

// Deep enough that freeing the tree by recursion would overflow the stack.
constexpr size_t kDeep = 500000;

// No end tag follows, so the row expects SyntaxError and still gets the tree, which is what puts
// all these levels into memory.
std::string DeepDocument() {
  std::string doc;
  for (size_t i = 0; i < kDeep; ++i) doc += "<a>";
  return doc;
}

// The dump names the levels 0 to kXmlDumpDepth, both included, at two blanks a level, then puts
// one "..." line a level deeper in place of the rest. Depth 0 gives "a", depth 1 gives "  a".
std::string DeepDump() {
  std::string dump;
  for (size_t depth = 0; depth <= kXmlDumpDepth; ++depth) dump += std::string(depth * 2, ' ') + "a\n";
  return dump + std::string((kXmlDumpDepth + 1) * 2, ' ') + "...\n";
}

// Built once, at the first call, and handed out by reference: the deep row alone is 1,500,000
// bytes of text. Rows that hold a NUL give std::string their length, because a plain literal would
// end at the NUL: "<a/>", the NUL and "<b/>" make 9 bytes.
const std::vector<DocumentCase>& DocumentCases() {
  using R = XmlResult;
  // An end tag closes the innermost open element whatever its name. In "<a><b></a>" the "</a>"
  // closes b, a is still open when the text ends, and the result is SyntaxError, though the dump
  // shows both. In the dumps "\\n" is a backslash and an n, as the dump escapes line breaks,
  // quotes and backslashes inside its quoted strings.
  static const std::vector<DocumentCase> cases = {
      {"empty element, single and double quotes", "<a x='1' y=\"2\"/>", R::Complete, "a x=\"1\" y=\"2\"\n"},
      {"a repeated attribute is kept twice", "<a x='1' x='2'></a>", R::Complete, "a x=\"1\" x=\"2\"\n"},
      {"two text lines trimmed and joined by one LF", "<a>\n   one  two \n\t three   \n</a>", R::Complete,
       "a\n  \"one  two\\nthree\"\n"},
      {"lt, amp and an undeclared entity", "<a>&lt;&amp;&nope;</a>", R::Complete, "a\n  \"<&?\"\n"},
      {"quot, apos and gt in a value", "<a v=\"&quot;&apos;&gt;\"/>", R::Complete, "a v=\"\\\"'>\"\n"},
      {"an internal-subset entity in text and values",
       "<!DOCTYPE r [\n <!ENTITY who \"Sora\">\n]>\n<r n='&who;!'>&who; here</r>", R::Complete,
       "r n=\"Sora!\"\n  \"Sora here\"\n"},
      {"an entity built from an earlier one",
       "<!DOCTYPE r [<!-- a comment, skipped --><!ENTITY x 'ab'><!ENTITY y \"&x;-&x;\">]><r>&y;</r>", R::Complete,
       "r\n  \"ab-ab\"\n"},
      {"the predefined entities keep their values", "<!DOCTYPE r [<!ENTITY lt 'x'>]><r>&lt;</r>", R::Complete,
       "r\n  \"<\"\n"},
      {"an element left open", "<a><b></a>", R::SyntaxError, "a\n  b\n"},
      {"an end tag closes whatever is open", "<r><a></b></r>", R::Complete, "r\n  a\n"},
      {"an end tag with nothing open is passed over", "</b><r/>", R::SyntaxError, "r\n"},
      {"a comment ends at its first '>'", "<a><!-- 1 > 2 -->x</a>", R::Complete, "a\n  \"2 -->x\"\n"},
      {"text before the first element is dropped", "lead<a>x</a>", R::Complete, "a\n  \"x\"\n"},
      {"a CDATA section before the first element has no element to go to", "<![CDATA[t]]><a/>", R::Complete, "a\n"},
      {"CDATA keeps markup, expands references and stray brackets", "<a><![CDATA[<b> &amp; ]x]]]></a>", R::Complete,
       "a\n  \"<b> & ]x]\"\n"},
      {"text runs on both sides of a child", "<a>x<b/>y</a>", R::Complete, "a\n  \"x\"\n  b\n  \"y\"\n"},
      {"an attribute value broken by a line break ends there", "<a v=\"one\n\"/>", R::Complete, "a v=\"one\"\n"},
      {"what follows a broken value is read as the tag", "<a v=\"one\ntwo\"/>", R::SyntaxError, ""},
      {"the end inside a start tag", "<a x=\"1\"", R::SyntaxError, ""},
      {"the end inside an entity reference", "<a>&amp", R::SyntaxError, "a\n"},
      {"the end inside an attribute's reference", "<a v='&amp", R::SyntaxError, ""},
      {"the end inside a CDATA section", "<a><![CDATA[x]]", R::SyntaxError, "a\n"},
      {"the end inside a comment", "<a><!-- x", R::SyntaxError, "a\n"},
      {"a text run pending at the end is not reported", "<a>tail", R::SyntaxError, "a\n"},
      {"a processing instruction and a comment around the root",
       "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<r/>\n", R::Complete, "r\n"},
      {"a DOCTYPE without an internal subset fails at the next construct", "<!DOCTYPE r>\n<r/>", R::SyntaxError, ""},
      {"another declaration is read as a tag", "<!ELEMENT e x='1'/>", R::Complete, "e x=\"1\"\n"},
      {"an entity declaration must be closed", "<!DOCTYPE r [<!ENTITY e 'v' x>]><r/>", R::SyntaxError, ""},
      {"only entities and comments in the subset", "<!DOCTYPE r [<?pi?>]><r/>", R::SyntaxError, ""},
      {"CDATA must be named so", "<a><![CDATX[t]]></a>", R::SyntaxError, "a\n"},
      {"an end tag needs a name and '>'", "<a></ >", R::SyntaxError, "a\n"},
      {"a start tag needs a name", "< >", R::SyntaxError, ""},
      {"'/' in a tag must close it", "<a / >", R::SyntaxError, ""},
      {"an attribute needs '=' and a quote", "<a x 1>", R::SyntaxError, ""},
      {"stray characters in a tag are skipped", "<a , x='1' ? y='2' />", R::Complete, "a x=\"1\" y=\"2\"\n"},
      {"white space around the parts of tags", "< a\n\tx = '1' ></ a>", R::Complete, "a x=\"1\"\n"},
      {"Shift-JIS names, values and text", "<名前 属性=\"表示\">本文　</名前>", R::Complete,
       "名前 属性=\"表示\"\n  \"本文　\"\n"},
      {"a two-byte character is never trimmed", "<a>　x　</a>", R::Complete, "a\n  \"　x　\"\n"},
      {"CR LF is one line break", "<a>one\r\ntwo</a>", R::Complete, "a\n  \"one\\ntwo\"\n"},
      {"a lone CR in text stays a character", "<a>one\rtwo</a>", R::Complete, "a\n  \"one\\rtwo\"\n"},
      {"a name ended by a lone CR loses nothing after it", "<a\rx='1'\r/>", R::Complete, "a x=\"1\"\n"},
      {"a lone CR before a CR LF", "<a\r\r\nx='1'/>", R::Complete, "a x=\"1\"\n"},
      {"a lone CR ends a value", "<a v='1\r'/>", R::Complete, "a v=\"1\"\n"},
      {"control characters are escaped in the dump", "<a>x\x01y\\z</a>", R::Complete, "a\n  \"x\\x01y\\\\z\"\n"},
      {"a NUL byte ends the document", std::string("<a/>\0<b/>", 9), R::Complete, "a\n"},
      // Mends.
      {"a lead byte before the NUL ends the text there", std::string("<a/>\x81\0<b/>", 10), R::Complete, "a\n"},
      {"a lead byte at the very end", "<a>x</a>\x81", R::Complete, "a\n  \"x\"\n"},
      {"entity expansion is bounded", ExpandingDocument(), R::SyntaxError, ""},
      {"a second root replaces the first without leaking it", "<a><c/></a><b/>", R::Complete, "b\n"},
      {"deep nesting", DeepDocument(), R::SyntaxError, DeepDump()},
  };
  return cases;
}

// Reads with the default flags, which trim the text lines; the test that passes 0 covers the other
// mode.
TEST(XmlReader, DocumentsGiveTheirResultAndTree) {
  for (const DocumentCase& c : DocumentCases()) {
    SCOPED_TRACE(c.what);
    // The document is freed at the end of each pass, so the deep row tests the freeing of 500000
    // nested elements as well as the reading.
    XmlDocument doc = ReadXmlDocument(c.document);
    EXPECT_EQ(static_cast<int>(doc.result), static_cast<int>(c.result));
    // The tree is compared after a syntax error too: what was built before the reading stopped
    // stays in the document. An empty dump is expected where the reading failed before any element
    // was complete enough to start.
    EXPECT_EQ(DumpXmlTree(doc.root.get()), c.dump);
    // A syntax error always says what was wrong; nothing else does.
    EXPECT_EQ(doc.error.empty(), c.result != XmlResult::SyntaxError) << doc.error;
  }
}

// Where the reading stopped and why, as an author needs to find the fault.
TEST(XmlReader, ASyntaxErrorSaysWhereAndWhat) {
  struct Row {
    std::string document;
    int line;
    const char* error;
  } rows[] = {
      {"<c>\n<system>\n<name first='A'/>\n", 4, "the text ends before every element is closed"},
      {"<c>\n<name first='A", 2, "the text ends inside tag 'name'"},
      {"<c>\n<bgm mode", 2, "attribute 'mode' without '='"},
      {"<c>\n\n<bgm mode=title/>", 3, "the value of attribute 'mode' is not in quotes"},
      {"<c>\n<a / >", 2, "'/' in tag 'a' without '>' after it"},
      {"<c><a x='1'", 1, "the text ends inside tag 'a'"},
      {"<c>\n</ >", 2, "an end tag without a name"},
      {"<c></c x>", 1, "end tag 'c' without '>' right after its name"},
      {"<c>< >", 1, "a tag without a name"},
      {"<c><", 1, "the text ends inside a tag"},
      {"<c><!-- x", 1, "the text ends inside a comment or processing instruction"},
      {"<c><![CDATX[t]]></c>", 1, "'<![' does not start a CDATA section"},
      {"<c><![CDATA[t", 1, "the text ends inside a CDATA section"},
      {"<c>&amp", 1, "the text ends inside an entity reference"},
      {"<c><!>", 1, "'<!' is followed by no name"},
      {"<!DOCTYPE >", 1, "the DOCTYPE names no root element"},
      {"<!DOCTYPE r [<?pi?>]><r/>", 1, "the DOCTYPE's internal subset holds no declaration there"},
      {"<!DOCTYPE r [<!ELEMENT r>]><r/>", 1, "the DOCTYPE's internal subset holds a declaration other than ENTITY"},
      {"<!DOCTYPE r [<!ENTITY 'v'>]><r/>", 1, "an ENTITY declaration without a name"},
      {"<!DOCTYPE r [<!ENTITY e v>]><r/>", 1, "the value of entity 'e' is not in quotes"},
      {"<!DOCTYPE r [<!ENTITY e 'v' x>]><r/>", 1, "the declaration of entity 'e' without '>' at its end"},
      {"<!DOCTYPE r [<!ENTITY e 'v'>] x><r/>", 1, "the DOCTYPE's internal subset without '>' after its ']'"},
      {"<!DOCTYPE r [<!-- x", 1, "the text ends inside a comment"},
      {"<!DOCTYPE r [", 1, "the text ends inside the DOCTYPE's internal subset"},
      {ExpandingDocument(), 1, "the entities expand beyond the limit"},
  };
  for (const Row& row : rows) {
    const XmlDocument doc = ReadXmlDocument(row.document);
    EXPECT_EQ(static_cast<int>(doc.result), static_cast<int>(XmlResult::SyntaxError)) << row.document;
    EXPECT_EQ(doc.line, row.line) << row.document;
    EXPECT_EQ(doc.error, row.error) << row.document;
  }
  // A parser used again starts without the last error.
  XmlParser parser;
  // The parser is shared but each parse gets its own builder, so the second tree does not start on
  // top of the unfinished first one.
  XmlDomBuilder first, second;
  XmlTextSource broken("<c>"), whole("<c/>");
  // The builder travels as the user pointer: kXmlDomHandlers is the same table for both parses,
  // and the pointer decides which tree they fill.
  parser.Parse(&broken, kXmlDomHandlers, &first, kXmlTrimText);
  EXPECT_NE(parser.ErrorText(), "");
  parser.Parse(&whole, kXmlDomHandlers, &second, kXmlTrimText);
  EXPECT_EQ(parser.ErrorText(), "");
}

// The text is five lines: an empty one, "  one ", an empty one, one of two blanks, and " two". The
// lines with nothing but blanks drop out, the other two keep their spaces and are joined by one
// LF. The first two blanks in the expected text line are the dump's own indent.
TEST(XmlReader, WithoutTrimmingLinesKeepTheirSpaceAndBlankLinesGo) {
  XmlDocument doc = ReadXmlDocument("<a>\n  one \n\n  \n two<b/></a>", 0);
  EXPECT_EQ(static_cast<int>(doc.result), 0);
  EXPECT_EQ(DumpXmlTree(doc.root.get()), "a\n  \"  one \\n two\"\n  b\n");
}

// Every event as one line; a handler can be told to stop at an event.
struct Recorder {
  std::vector<std::string> events;
  std::string stopAt;

  // Adds the line to the event, records it, and answers whether the parse may go on. The event
  // that stops the parse is therefore in the list as well.
  bool Note(XmlParser& parser, std::string event) {
    event += " @" + std::to_string(parser.ConstructLine());
    events.push_back(event);
    // Searching backwards from position 0 can match only at the front, so this is a prefix test:
    // "start b" stops at "start b @1". An empty stopAt is a prefix of every event and needs the
    // second test, or each parse would stop at once.
    return event.rfind(stopAt, 0) != 0 || stopAt.empty();
  }
  // The pointer given to Parse comes back to the handlers untyped, so it must be a Recorder
  // whenever these handlers are used.
  static Recorder& Of(void* user) { return *static_cast<Recorder*>(user); }

  // The lambdas capture nothing; what they record into reaches them only through the user pointer,
  // so one table serves any Recorder.
  static XmlHandlers Handlers() {
    XmlHandlers h;
    h.startDocument = [](XmlParser& p, void* u) { return Of(u).Note(p, "document"); };
    h.text = [](XmlParser& p, void* u, std::string_view t) { return Of(u).Note(p, "text " + std::string(t)); };
    h.startElement = [](XmlParser& p, void* u, std::string_view n, const XmlAttributes& a) {
      std::string event = "start " + std::string(n);
      // Attributes follow the name in document order, so "<r k='v'>" is recorded as "start r k=v".
      for (const auto& [name, value] : a) event += " " + name + "=" + value;
      return Of(u).Note(p, event);
    };
    h.endElement = [](XmlParser& p, void* u, std::string_view n) { return Of(u).Note(p, "end " + std::string(n)); };
    h.other = [](XmlParser& p, void* u, std::string_view t) { return Of(u).Note(p, "other " + std::string(t)); };
    return h;
  }
};

// Runs one document through a fresh parser, so no entity or error carries over between calls. The
// result goes out through the pointer, the events as the return value.
std::vector<std::string> Events(std::string_view document, XmlResult* result, std::string stopAt = "") {
  Recorder recorder;
  recorder.stopAt = std::move(stopAt);
  XmlTextSource source(document);
  XmlParser parser;
  *result = parser.Parse(&source, Recorder::Handlers(), &recorder, kXmlTrimText);
  return recorder.events;
}

TEST(XmlReader, HandlersSeeEveryConstructWithItsLine) {
  XmlResult result;
  const std::vector<std::string> events =
      Events("<?pi a?>\r<![CDATA[]]>\r\n<!-- c\n-->\n<r k='v'>\n t \n<e/></r>", &result);
  EXPECT_EQ(static_cast<int>(result), 0);
  const std::vector<std::string> want = {
      "document @1", "other <?pi a?> @1", "text  @1", "other <!-- c\n--> @3", "start r k=v @5", "text t @5",
      "start e @7",  "end e @7",          "end r @7",
  };
  EXPECT_EQ(events, want);
}

// Left alone, this document gives eight events: document, start a, text x, start b, end b, text y,
// other, end a. Each count includes the event that stopped the parse, so "other" gives 7. Stopping
// at "start b" also holds back its end event, though "<b/>" is a single tag.
TEST(XmlReader, AHandlerStopsTheParse) {
  const struct {
    const char* stopAt;
    size_t events;
  } cases[] = {{"document", 1}, {"text x", 3}, {"start b", 4}, {"end b", 5}, {"other", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopAt);
    XmlResult result;
    const std::vector<std::string> events = Events("<a>x<b/>y<!--z--></a>", &result, c.stopAt);
    // 1 is the result of a parse stopped by a handler, apart from 0 for a complete document and 2
    // for a syntax error.
    EXPECT_EQ(static_cast<int>(result), 1);
    EXPECT_EQ(events.size(), c.events);
  }
}

// The first declaration of a name wins, within one document and later: 'second' is passed over,
// and AddEntity answers false for a name already there. The entities belong to the parser, so the
// second document can use e without a DOCTYPE, next to f, which was added by hand.
TEST(XmlReader, EntitiesStayWithTheParserBetweenParses) {
  XmlParser parser;
  XmlDomBuilder first;
  XmlTextSource declaring("<!DOCTYPE r [<!ENTITY e 'kept'><!ENTITY e 'second'>]><r/>");
  EXPECT_EQ(static_cast<int>(parser.Parse(&declaring, kXmlDomHandlers, &first, kXmlTrimText)), 0);
  EXPECT_EQ(parser.LookupEntity("e"), "kept");
  EXPECT_FALSE(parser.AddEntity("e", "other"));
  EXPECT_TRUE(parser.AddEntity("f", "new"));
  XmlDomBuilder second;
  XmlTextSource using_("<r>&e;&f;</r>");
  EXPECT_EQ(static_cast<int>(parser.Parse(&using_, kXmlDomHandlers, &second, kXmlTrimText)), 0);
  EXPECT_EQ(DumpXmlTree(second.Root()), "r\n  \"keptnew\"\n");
  // The same "?" that an undeclared entity leaves in text.
  EXPECT_EQ(parser.LookupEntity("missing"), "?");
}

// The source hands out '<', 'a' and then 0. The parser must remember that 0: a source need not be
// able to answer again once it has ended.
TEST(XmlReader, TheEndOfInputRepeatsWithoutAskingTheSourceAgain) {
  struct CountingSource : XmlCharSource {
    int calls = 0;
    int32_t NextChar() override {
      ++calls;
      return calls == 1 ? '<' : calls == 2 ? 'a' : 0;
    }
  } source;
  XmlParser parser;
  // Without handlers and without a user pointer the document is still checked to its end; 2 is the
  // syntax error for a text that ends inside a tag.
  EXPECT_EQ(static_cast<int>(parser.Parse(&source, {}, nullptr, 0)), 2);
  EXPECT_EQ(source.calls, 3);
}

// Names are matched with their case, and of two attributes with one name the first is found: a is
// "1", not "3".
TEST(XmlNode, LookupsByName) {
  XmlDocument doc = ReadXmlDocument("<r a='1' b='2' a='3'><x>one</x><y/><x>two<z/>three</x></r>");
  ASSERT_NE(doc.root, nullptr);
  const XmlNode& r = *doc.root;
  ASSERT_NE(r.FindAttribute("a"), nullptr);
  EXPECT_EQ(r.FindAttribute("a")->second, "1");
  EXPECT_EQ(r.FindAttribute("A"), nullptr);
  EXPECT_EQ(r.FindChild("y"), r.children[1].get());
  EXPECT_EQ(r.FindChild("X"), nullptr);
  const std::vector<const XmlNode*> xs = r.GetChildren("x");
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_EQ(xs[0]->GetText(), "one");
  // The text runs on both sides of z are joined with nothing between them.
  EXPECT_EQ(xs[1]->GetText(), "twothree");
  // GetText takes the node's own text only; the words inside the x children do not count for r.
  EXPECT_EQ(r.GetText(), "");
  EXPECT_TRUE(r.GetChildren("none").empty());
}

// Only tab, LF and space go; CR stays, and so does the two-byte blank. In " \x81 " the lead byte
// takes the space after it as its second half, so the front space goes and the last one stays. A
// trim that looked at single bytes from the end would cut that character in half.
TEST(XmlTrim, DropsTabLfAndSpaceAtTheEnds) {
  const struct {
    std::string text, want;
  } cases[] = {
      {" \t\n a b \t\n", "a b"},
      {"", ""},
      {" \t ", ""},
      {"\ra\r", "\ra\r"},
      {"あ ", "あ"},
      {"　a　", "　a　"},
      {"a \t b", "a \t b"},
      {std::string("x\x81"), "x\x81"},
      {std::string(" \x81 "), "\x81 "},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlTrim(c.text), c.want) << c.text;
}

// The size of the code decides the form: 0x82A0 becomes the bytes 82 A0, while 0xB1 fits one byte
// and is written alone, with no zero byte before it.
TEST(XmlAppendChar, TwoByteCharactersHighByteFirst) {
  std::string text;
  XmlAppendChar(&text, 'a');
  XmlAppendChar(&text, 0x82A0);
  XmlAppendChar(&text, 0xB1);
  EXPECT_EQ(text, "a\x82\xA0\xB1");
}

// A lead byte with no second half, before a NUL or at the end, reads as the end of the text. In 95
// 5C the 5C belongs to the character and is not handed out as a backslash.
TEST(XmlTextSource, CharactersOfATextThenZero) {
  const struct {
    const char* what;
    std::string text;
    std::vector<int32_t> chars;
  } cases[] = {
      {"a letter and a two-byte character", "a\x82\xA0", {0x61, 0x82A0, 0, 0}},
      {"a one-byte katakana", "\xB1", {0xB1, 0}},
      {"a NUL ends the text", std::string("a\0b", 3), {0x61, 0, 0}},
      {"a lead byte before the NUL", std::string("\x81\0b", 3), {0, 0}},
      {"a lead byte at the end", "a\x81", {0x61, 0, 0}},
      {"a trail byte that looks like a backslash", "\x95\x5C", {0x955C, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XmlTextSource source(c.text);
    std::vector<int32_t> got;
    // Reads as many characters as the row lists, so the rows with two zeros also check that the
    // end repeats when asked again.
    for (size_t i = 0; i < c.chars.size(); ++i) got.push_back(source.NextChar());
    EXPECT_EQ(got, c.chars);
  }
}

}  // namespace
