// The document tree the XML reader's events build: elements with their attributes and children,
// and text runs. Names are compared byte for byte.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/xml_parser.h"

class XmlNode {
 public:
  enum class Kind : int { Element = 0, Text = 1 };

  static std::unique_ptr<XmlNode> MakeElement(std::string_view name, XmlAttributes attributes);
  static std::unique_ptr<XmlNode> MakeText(std::string_view text);
  // Frees the whole subtree without recursion, however deep it is.
  ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  // The first child with exactly that name, or null.
  const XmlNode* FindChild(std::string_view name) const;
  // The first attribute with that name, or null.
  const XmlAttribute* FindAttribute(std::string_view name) const;
  // Every child with that name, in order; the parent keeps owning them.
  std::vector<const XmlNode*> GetChildren(std::string_view name) const;
  // The texts of the text children, in order, run together.
  std::string GetText() const;

  Kind kind;
  std::string name;  // empty for text
  XmlAttributes attributes;
  std::vector<std::unique_ptr<XmlNode>> children;
  std::string text;  // text nodes only

 private:
  explicit XmlNode(Kind k) : kind(k) {}
};

// The handlers that build the tree; the builder is their user data.
class XmlDomBuilder {
 public:
  static bool Ignore(XmlParser& parser, void* user);
  static bool Ignore(XmlParser& parser, void* user, std::string_view text);
  // A text run becomes a text node of the innermost open element; outside every element it is
  // dropped.
  static bool OnText(XmlParser& parser, void* user, std::string_view text);
  // The first element and any element outside every open one becomes the root (freeing an earlier
  // root); the others become children of the innermost open one.
  static bool OnStartElement(XmlParser& parser, void* user, std::string_view name, const XmlAttributes& attributes);
  // Closes the innermost open element, whatever its name; nothing when none is open.
  static bool OnEndElement(XmlParser& parser, void* user, std::string_view name);

  // The root built so far, or null; the builder keeps it until TakeRoot.
  const XmlNode* Root() const { return root_.get(); }
  std::unique_ptr<XmlNode> TakeRoot();

 private:
  std::vector<XmlNode*> open_;
  std::unique_ptr<XmlNode> root_;
};

extern const XmlHandlers kXmlDomHandlers;

struct XmlDocument {
  std::unique_ptr<XmlNode> root;  // null when no element started
  XmlResult result = XmlResult::Complete;
  int32_t line = 1;   // where the reading stopped
  std::string error;  // what was wrong, for a syntax error
};
// Parses the text (up to its first NUL byte) with a new parser into a tree, trimming text lines
// unless flags say otherwise. What was built before a syntax error is kept.
XmlDocument ReadXmlDocument(std::string_view text, uint32_t flags = kXmlTrimText);

// The tree as indented lines: an element as its name and name="value" attributes, a text as a
// quoted string; tab, CR, LF, quotes, backslashes and control bytes are escaped. Children deeper
// than maxDepth levels below the root are shown as one "..." line.
inline constexpr size_t kXmlDumpDepth = 64;
std::string DumpXmlTree(const XmlNode* root, size_t maxDepth = kXmlDumpDepth);
