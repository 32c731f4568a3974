// A small event-driven reader for the game's XML-like documents (config.xml). It walks Shift-JIS
// text character by character and calls five handlers. It is lenient where the game's files need it:
// end tags are not matched against their elements, unknown entities become '?', stray characters in
// a tag are skipped, a comment ends at its first '>'. No encodings, namespaces or validation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Where the reader takes its characters from: a one-byte character as its byte, a two-byte
// Shift-JIS character as lead * 256 + trail, and 0 at the end (and on every later call).
class XmlCharSource {
 public:
  virtual ~XmlCharSource() = default;
  virtual int32_t NextChar() = 0;
};

enum class XmlResult : int {
  Complete = 0,     // the whole document, every element closed
  Stopped = 1,      // a handler asked to stop
  SyntaxError = 2,  // bad syntax, or the input ended inside a construct or an open element
};

// Name and value, in document order; a repeated name is kept twice.
using XmlAttribute = std::pair<std::string, std::string>;
using XmlAttributes = std::vector<XmlAttribute>;

class XmlParser;

// Each handler answers true to go on, false to stop; a missing one goes on. The texts are only
// valid during the call.
struct XmlHandlers {
  bool (*startDocument)(XmlParser& parser, void* user) = nullptr;
  bool (*text)(XmlParser& parser, void* user, std::string_view text) = nullptr;
  bool (*startElement)(XmlParser& parser, void* user, std::string_view name, const XmlAttributes& attributes) = nullptr;
  bool (*endElement)(XmlParser& parser, void* user, std::string_view name) = nullptr;
  // The whole text of a comment or processing instruction, from its '<' to its first '>'.
  bool (*other)(XmlParser& parser, void* user, std::string_view text) = nullptr;
};

// Parse flags.
inline constexpr uint32_t kXmlTrimText = 1;  // trim each text line, join the lines with one LF

// Entity expansion stops a document beyond this many expanded bytes (a syntax error): nested
// entities would otherwise grow without bound.
inline constexpr size_t kXmlExpansionLimit = size_t(1) << 20;

class XmlParser {
 public:
  XmlParser();
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  // Reads the whole source. Declared entities stay for later parses by this parser.
  XmlResult Parse(XmlCharSource* source, const XmlHandlers& handlers, void* user, uint32_t flags);

  // Line of the reading position, and of the construct (tag, end tag, comment, processing
  // instruction) that began last; both start at 1.
  int32_t Line() const { return line_; }
  int32_t ConstructLine() const { return constructLine_; }
  // What was wrong when the last parse ended with a syntax error; empty otherwise.
  const std::string& ErrorText() const { return error_; }

  // The value of the entity, or "?" when none has the name.
  std::string_view LookupEntity(std::string_view name) const;
  // False, changing nothing, when the name exists: the first definition wins.
  bool AddEntity(std::string_view name, std::string_view value);

 private:
  enum class Mode { Content, Tag, InternalSubset };
  struct State;

  int32_t GetChar();
  // Undoes the line count of a line break, since reading it again counts it again.
  void PushBack(int32_t c);
  void SkipSpace();
  std::string ReadName();
  // False when the input ends inside an entity reference or the expansion grows too large.
  bool ReadValue(int32_t delimiter, std::string* value);
  bool ReadReference(std::string* out);
  // The construct's text from '<' up to and including the first '>'; false at the end of input.
  bool ReadUpToClose(std::string* text);
  // Keep what was wrong; Fail answers false, SyntaxError the result.
  bool Fail(std::string why);
  XmlResult SyntaxError(std::string why);

  // Each mode reads on and answers the result that ends the parse, or nothing to go on in the
  // mode it set.
  using Step = std::optional<XmlResult>;
  Step Content(State& s);
  Step Tag(State& s);
  Step StartTag(State& s, int32_t first);
  Step InternalSubset(State& s);

  XmlCharSource* source_ = nullptr;
  int32_t line_ = 1;
  int32_t constructLine_ = 1;
  // One pushed-back character (0 none), and beneath it the look-ahead that a lone CR took from the
  // source. Keeping the two apart lets a name end at a lone CR: the CR comes back first, then the
  // character after it.
  int32_t pushedBack_ = 0;
  int32_t afterCr_ = 0;
  bool hasAfterCr_ = false;
  size_t expanded_ = 0;
  std::string error_;
  std::vector<XmlAttribute> entities_;  // in insertion order
  std::unordered_map<std::string, size_t> entityIndex_;
};

// Drops leading and trailing tab, LF and space; a two-byte character is never white space.
std::string XmlTrim(std::string_view text);
// Appends one character: a value of 256 or more as its two bytes, high byte first.
void XmlAppendChar(std::string* text, int32_t c);
