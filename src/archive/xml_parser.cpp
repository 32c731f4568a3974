/*
 * Turns a stream of characters into handler calls, driven by a loop in Parse that runs one of
 * three modes: text content, the inside of a tag, or the internal subset of a DOCTYPE. Each mode
 * reads through GetChar, sets the mode to follow and answers a result only when the parse is over.
 * GetChar merges line breaks and counts lines, and with PushBack it gives the readers one
 * character of look-ahead. A State made for each parse carries the nesting depth and the text
 * collected so far, while the entities live in the parser and outlast it.
 */
#include "archive/xml_parser.h"

#include "platform/sjis.h"

namespace {
// White space between the parts of a tag includes CR; the set trimmed from text does not, so a
// lone CR in text survives trimming and keeps a line from counting as blank.
bool IsSpace(int32_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsTrimmed(unsigned char c) { return c == '\t' || c == '\n' || c == ' '; }

// Values of 256 and up are two-byte characters, so Shift-JIS names are read whole. '-' and '.' are
// not in the set and end a name.
bool IsNameChar(int32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c >= 256;
}

bool OnlySpace(std::string_view text) {
  for (char c : text)
    if (!IsTrimmed(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsQuote(int32_t c) { return c == '"' || c == '\''; }

// A missing handler counts as an answer of true, so callers test only for a stop.
template <typename Handler, typename... Args>
bool Call(Handler handler, XmlParser& parser, void* user, Args&&... args) {
  return !handler || handler(parser, user, std::forward<Args>(args)...);
}
}  // namespace

struct XmlParser::State {
  State(const XmlHandlers& h, void* u, bool t) : handlers(h), user(u), trim(t) {}
  // Held by reference: the caller's handlers must stay alive until Parse returns.
  const XmlHandlers& handlers;
  void* user;
  bool trim;
  Mode mode = Mode::Content;
  // Each '<' adds one before it is known what follows. A start tag keeps that one; an empty
  // element, comment, processing instruction, CDATA section or finished internal subset gives it
  // back; an end tag takes two, its own and its element's. So <a></a> goes 0, 1, 2, 0.
  int64_t depth = 0;
  std::string line;  // the text line being read
  std::string run;   // the finished lines of the text since the last construct
  // Stays set from the first start tag on; until then Content discards the text it collects.
  bool elementSeen = false;
};

XmlParser::XmlParser() = default;
XmlParser::~XmlParser() = default;

// The view points into entities_, so use it before another entity is added, which may move the
// strings.
std::string_view XmlParser::LookupEntity(std::string_view name) const {
  auto found = entityIndex_.find(std::string(name));
  return found == entityIndex_.end() ? std::string_view("?") : std::string_view(entities_[found->second].second);
}

bool XmlParser::AddEntity(std::string_view name, std::string_view value) {
  if (entityIndex_.count(std::string(name))) return false;
  // The index is the position the entry is about to get, so this must come before the append.
  entityIndex_.emplace(std::string(name), entities_.size());
  entities_.emplace_back(std::string(name), std::string(value));
  return true;
}

// Serves the pushed-back character first, then the one held after a lone CR, then the source. CR
// LF comes out as a single LF and counts as one line.
int32_t XmlParser::GetChar() {
  int32_t c;
  if (pushedBack_ != 0) {
    c = pushedBack_;
    pushedBack_ = 0;
    // A CR pushed back is a lone CR whose look-ahead is still held.
    if (c == '\n' || c == '\r') ++line_;
    return c;
  }
  if (hasAfterCr_) {
    c = afterCr_;
    // Cleared before the CR test below, since the held character may itself be a CR that needs a
    // look-ahead of its own: CR CR LF gives CR, then LF, and two lines.
    hasAfterCr_ = false;
  } else {
    c = source_ ? source_->NextChar() : 0;
    if (c == 0) source_ = nullptr;  // the end repeats without asking the source again
  }
  if (c == '\r') {
    ++line_;
    const int32_t next = source_ ? source_->NextChar() : 0;
    if (next == 0) source_ = nullptr;
    if (next == '\n') return '\n';
    afterCr_ = next;
    hasAfterCr_ = true;
    return '\r';
  }
  if (c == '\n') ++line_;
  return c;
}

// There is a single slot, so a second push before the next GetChar would overwrite the first.
// Callers push back only the character they have just read.
void XmlParser::PushBack(int32_t c) {
  if (c == 0) return;  // the end comes again by itself
  if (c == '\n' || c == '\r') --line_;
  pushedBack_ = c;
}

bool XmlParser::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

XmlResult XmlParser::SyntaxError(std::string why) {
  error_ = std::move(why);
  return XmlResult::SyntaxError;
}

void XmlParser::SkipSpace() {
  int32_t c;
  do c = GetChar();
  while (IsSpace(c));
  PushBack(c);
}

// Leaves the character that ended the name to be read next. The result is empty when the next
// character is not a name character, which callers use as their test for a missing name.
std::string XmlParser::ReadName() {
  std::string name;
  for (;;) {
    const int32_t c = GetChar();
    if (!IsNameChar(c)) {
      PushBack(c);
      return name;
    }
    XmlAppendChar(&name, c);
  }
}

// Takes everything up to ';' as the name, spaces and line breaks included. The value is appended
// without being scanned again, so &lt; yields a '<' that never opens a tag. A numeric reference
// gets no special treatment: it is looked up like any other name.
bool XmlParser::ReadReference(std::string* out) {
  std::string name;
  for (;;) {
    const int32_t c = GetChar();
    if (c == 0) return Fail("the text ends inside an entity reference");
    if (c == ';') break;
    XmlAppendChar(&name, c);
  }
  const std::string_view value = LookupEntity(name);
  // The total runs over the whole parse and counts references in entity declarations as well as in
  // text and attributes. An entity of 1000 bytes used ten times adds 10000.
  expanded_ += value.size();
  if (expanded_ > kXmlExpansionLimit) return Fail("the entities expand beyond the limit");
  out->append(value);
  return true;
}

bool XmlParser::ReadValue(int32_t delimiter, std::string* value) {
  for (;;) {
    const int32_t c = GetChar();
    // A tab or line break ends the value just as the delimiter does, and is consumed too. The end
    // of input also answers true: the caller's next read gets 0 again and reports the error there.
    if (c == delimiter || c == 0 || c == '\t' || c == '\r' || c == '\n') return true;
    if (c == '&') {
      if (!ReadReference(value)) return false;
      continue;
    }
    XmlAppendChar(value, c);
  }
}

bool XmlParser::ReadUpToClose(std::string* text) {
  for (;;) {
    const int32_t c = GetChar();
    if (c == 0) return false;
    XmlAppendChar(text, c);
    if (c == '>') return true;
  }
}

namespace {
// Moves the line into the run. At a line break without trimming the line keeps its LF.
void FinishLine(std::string& line, std::string& run, bool trim, bool lineBreak) {
  if (trim) {
    // Blank lines vanish and the others are joined, so "  a " and " b" with an empty line between
    // them become "a", LF, "b".
    const std::string trimmed = XmlTrim(line);
    if (!trimmed.empty()) {
      if (!run.empty()) run += '\n';
      run += trimmed;
    }
  } else {
    if (lineBreak) line += '\n';
    // A line of nothing but white space is dropped together with its LF, even without trimming;
    // other lines keep their spaces.
    if (!OnlySpace(line)) run += line;
  }
  line.clear();
}
}  // namespace

XmlParser::Step XmlParser::Content(State& s) {
  for (;;) {
    const int32_t c = GetChar();
    // Text still collected at the end is not reported, because only a '<' hands a run to the
    // handler.
    if (c == 0) return s.depth == 0 ? XmlResult::Complete : SyntaxError("the text ends before every element is closed");
    if (c == '&') {
      // ReadReference has already stored the error text, so the bare result is enough here.
      if (!ReadReference(&s.line)) return XmlResult::SyntaxError;
    } else if (c == '\n') {
      FinishLine(s.line, s.run, s.trim, true);
    } else if (c == '<') {
      // Any '<' ends the run, so a comment in the middle of a text splits it into two text calls.
      FinishLine(s.line, s.run, s.trim, false);
      if (s.elementSeen && !s.run.empty() && !Call(s.handlers.text, *this, s.user, std::string_view(s.run)))
        return XmlResult::Stopped;
      s.run.clear();
      ++s.depth;
      s.mode = Mode::Tag;
      return std::nullopt;
    } else {
      XmlAppendChar(&s.line, c);
    }
  }
}

XmlParser::Step XmlParser::Tag(State& s) {
  const int32_t c = GetChar();
  if (c == 0) return SyntaxError("the text ends inside a tag");
  if (c == '?' || c == '!') {
    // For '?' nothing more is read, and the 0 keeps a second character out of the text. For '!' a
    // single '-' is enough to make it a comment.
    const int32_t second = c == '?' ? 0 : GetChar();
    if (c == '?' || second == '-') {
      // A processing instruction or a comment: up to the first '>', whatever comes before it.
      constructLine_ = line_;
      std::string text = "<";
      XmlAppendChar(&text, c);
      if (second) XmlAppendChar(&text, second);
      if (!ReadUpToClose(&text)) return SyntaxError("the text ends inside a comment or processing instruction");
      if (!Call(s.handlers.other, *this, s.user, std::string_view(text))) return XmlResult::Stopped;
      --s.depth;
      s.mode = Mode::Content;
      return std::nullopt;
    }
    if (second == '[') {
      if (ReadName() != "CDATA" || GetChar() != '[') return SyntaxError("'<![' does not start a CDATA section");
      std::string text;
      // Closing brackets are held back until the next character shows whether they belong to the
      // end mark. With "a]]]>" three are pending at the '>', two belong to the mark and the text
      // is "a]".
      int brackets = 0;
      for (;;) {
        const int32_t d = GetChar();
        if (d == 0) return SyntaxError("the text ends inside a CDATA section");
        if (d == ']') {
          ++brackets;
          continue;
        }
        if (d == '>' && brackets >= 2) {
          text.append(size_t(brackets - 2), ']');
          break;
        }
        text.append(size_t(brackets), ']');
        brackets = 0;
        // Entity references are expanded inside CDATA as well.
        if (d == '&') {
          if (!ReadReference(&text)) return XmlResult::SyntaxError;
        } else {
          XmlAppendChar(&text, d);
        }
      }
      // Passed on apart from the surrounding run, untrimmed, even when empty or ahead of the first
      // element.
      if (!Call(s.handlers.text, *this, s.user, std::string_view(text))) return XmlResult::Stopped;
      --s.depth;
      s.mode = Mode::Content;
      return std::nullopt;
    }
    PushBack(second);
    const std::string name = ReadName();
    if (name.empty()) return SyntaxError("'<!' is followed by no name");
    if (name == "DOCTYPE") {
      SkipSpace();
      if (ReadName().empty()) return SyntaxError("the DOCTYPE names no root element");
      SkipSpace();
      // Without an internal subset the character is dropped and the tag goes on.
      if (GetChar() == '[') s.mode = Mode::InternalSubset;
    }
    // Any other declaration is read on as the inside of a tag.
    return std::nullopt;
  }
  if (c == '/') {
    SkipSpace();
    constructLine_ = line_;
    const std::string name = ReadName();
    if (name.empty()) return SyntaxError("an end tag without a name");
    // Space is allowed before the name of an end tag but not after it.
    if (GetChar() != '>') return SyntaxError("end tag '" + name + "' without '>' right after its name");
    if (!Call(s.handlers.endElement, *this, s.user, std::string_view(name))) return XmlResult::Stopped;
    s.depth -= 2;
    s.mode = Mode::Content;
    return std::nullopt;
  }
  return StartTag(s, c);
}

// The first character goes back so that space before the name can be skipped and the name read
// whole. The construct's line is therefore the one its name stands on.
XmlParser::Step XmlParser::StartTag(State& s, int32_t first) {
  PushBack(first);
  SkipSpace();
  constructLine_ = line_;
  const std::string name = ReadName();
  if (name.empty()) return SyntaxError("a tag without a name");
  s.elementSeen = true;
  XmlAttributes attributes;
  SkipSpace();
  for (;;) {
    const int32_t c = GetChar();
    if (c == '>') {
      if (!Call(s.handlers.startElement, *this, s.user, std::string_view(name), attributes)) return XmlResult::Stopped;
      s.mode = Mode::Content;
      return std::nullopt;
    }
    if (c == '/') {
      if (GetChar() != '>') return SyntaxError("'/' in tag '" + name + "' without '>' after it");
      // An empty element reports its start and then its end, so handlers see the same pair as for
      // <a></a>. If the start handler stops the parse, the end is not reported.
      if (!Call(s.handlers.startElement, *this, s.user, std::string_view(name), attributes) ||
          !Call(s.handlers.endElement, *this, s.user, std::string_view(name)))
        return XmlResult::Stopped;
      --s.depth;
      s.mode = Mode::Content;
      return std::nullopt;
    }
    if (c == 0) return SyntaxError("the text ends inside tag '" + name + "'");
    if (IsNameChar(c)) {
      PushBack(c);
      std::string attribute = ReadName();
      SkipSpace();
      if (GetChar() != '=') return SyntaxError("attribute '" + attribute + "' without '='");
      SkipSpace();
      const int32_t quote = GetChar();
      if (!IsQuote(quote)) return SyntaxError("the value of attribute '" + attribute + "' is not in quotes");
      std::string value;
      if (!ReadValue(quote, &value)) return XmlResult::SyntaxError;
      attributes.emplace_back(std::move(attribute), std::move(value));
    }
    // A stray character is skipped.
    SkipSpace();
  }
}

// Handles one declaration or comment per call. The mode stays as it is until ']', so Parse comes
// straight back for the next one.
XmlParser::Step XmlParser::InternalSubset(State& s) {
  SkipSpace();
  const int32_t c = GetChar();
  if (c == ']') {
    SkipSpace();
    if (GetChar() != '>') return SyntaxError("the DOCTYPE's internal subset without '>' after its ']'");
    --s.depth;
    s.mode = Mode::Content;
    return std::nullopt;
  }
  if (c == 0) return SyntaxError("the text ends inside the DOCTYPE's internal subset");
  if (c != '<' || GetChar() != '!') return SyntaxError("the DOCTYPE's internal subset holds no declaration there");
  const int32_t second = GetChar();
  if (second == '-') {
    for (int32_t d = GetChar(); d != '>'; d = GetChar())
      if (d == 0) return SyntaxError("the text ends inside a comment");
    return std::nullopt;
  }
  PushBack(second);
  if (ReadName() != "ENTITY") return SyntaxError("the DOCTYPE's internal subset holds a declaration other than ENTITY");
  SkipSpace();
  const std::string name = ReadName();
  if (name.empty()) return SyntaxError("an ENTITY declaration without a name");
  SkipSpace();
  const int32_t quote = GetChar();
  if (!IsQuote(quote)) return SyntaxError("the value of entity '" + name + "' is not in quotes");
  std::string value;
  // References are resolved now, not when the entity is used, so an entity must be declared before
  // the one that refers to it; otherwise a '?' is stored in its place.
  if (!ReadValue(quote, &value)) return XmlResult::SyntaxError;
  SkipSpace();
  if (GetChar() != '>') return SyntaxError("the declaration of entity '" + name + "' without '>' at its end");
  // The answer is ignored on purpose: a repeated declaration is no error and leaves the earlier
  // value, which also protects the predefined names.
  AddEntity(name, value);
  return std::nullopt;
}

XmlResult XmlParser::Parse(XmlCharSource* source, const XmlHandlers& handlers, void* user, uint32_t flags) {
  static constexpr std::pair<const char*, const char*> kPredefined[] = {
      {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
  // On a later parse these names already exist and the calls change nothing.
  for (const auto& [name, value] : kPredefined) AddEntity(name, value);
  source_ = source;
  line_ = 1;
  constructLine_ = 1;
  pushedBack_ = 0;
  hasAfterCr_ = false;
  expanded_ = 0;
  error_.clear();
  // Clears source_ on every way out, including a stop by startDocument, so the parser never keeps
  // a pointer to a source the caller may have destroyed.
  struct Detach {
    XmlCharSource*& source;
    ~Detach() { source = nullptr; }
  } detach{source_};
  // Runs before the first character is read, so entities the handler adds here apply to the whole
  // document.
  if (!Call(handlers.startDocument, *this, user)) return XmlResult::Stopped;

  State s(handlers, user, (flags & kXmlTrimText) != 0);
  for (;;) {
    Step result;
    switch (s.mode) {
      case Mode::Content: result = Content(s); break;
      case Mode::Tag: result = Tag(s); break;
      case Mode::InternalSubset: result = InternalSubset(s); break;
    }
    if (result) return *result;
  }
}

// Scans forward, stepping over two-byte characters whole, and remembers where the latest run of
// white space began. For " a b " begin is 1 and end moves from 2 to 4, leaving "a b".
std::string XmlTrim(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsTrimmed(static_cast<unsigned char>(text[begin]))) ++begin;
  size_t end = text.size();
  bool inRun = false;
  for (size_t i = begin; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsSjisLeadByte(c)) {
      inRun = false;
      // A lead byte in last place has no trail and counts as one byte, so i never passes the end.
      i += i + 1 < text.size() ? 2 : 1;
      continue;
    }
    if (!IsTrimmed(c)) {
      inRun = false;
    } else if (!inRun) {
      inRun = true;
      end = i;
    }
    ++i;
  }
  // The text does not end in white space, so end may still mark a gap in the middle and must be
  // reset.
  if (!inRun) end = text.size();
  return std::string(text.substr(begin, end - begin));
}

// Reverses the packing of the character source: 0x82A0 is appended as the bytes 0x82 and 0xA0.
void XmlAppendChar(std::string* text, int32_t c) {
  if (c >= 256) text->push_back(static_cast<char>((c >> 8) & 0xFF));
  text->push_back(static_cast<char>(c & 0xFF));
}
