/*
 * Builds a tree of nodes from the parser's events, searches it and prints it. ReadXmlDocument ties
 * the parts together: the parser calls the static handlers of XmlDomBuilder, which hang each new
 * node under the innermost open element. Parents own their children, while the builder's stack of
 * open elements holds plain pointers into that tree. Freeing and printing keep their own lists of
 * pending nodes instead of recursing, so deep documents do not use up the call stack.
 */
#include "archive/xml_tree.h"

#include <cstdio>
#include <utility>

#include "archive/xml_text_source.h"
#include "platform/sjis.h"

std::unique_ptr<XmlNode> XmlNode::MakeElement(std::string_view name, XmlAttributes attributes) {
  std::unique_ptr<XmlNode> node(new XmlNode(Kind::Element));
  node->name = name;
  node->attributes = std::move(attributes);
  return node;
}

std::unique_ptr<XmlNode> XmlNode::MakeText(std::string_view text) {
  std::unique_ptr<XmlNode> node(new XmlNode(Kind::Text));
  node->text = text;
  return node;
}

XmlNode::~XmlNode() {
  // Each node's children are taken out before it goes, so no destructor below this one recurses.
  std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<XmlNode> node = std::move(pending.back());
    pending.pop_back();
    for (std::unique_ptr<XmlNode>& child : node->children) pending.push_back(std::move(child));
    // Only emptied pointers are left here. Clearing them means the node's own destructor, run at
    // the end of this pass, finds nothing to do.
    node->children.clear();
  }
}

// Looks at direct children only. Text nodes have an empty name, so they match only an empty wanted
// name. The pointer is good as long as the child stays in the tree.
const XmlNode* XmlNode::FindChild(std::string_view wanted) const {
  for (const auto& child : children)
    if (child->name == wanted) return child.get();
  return nullptr;
}

const XmlAttribute* XmlNode::FindAttribute(std::string_view wanted) const {
  for (const XmlAttribute& attribute : attributes)
    if (attribute.first == wanted) return &attribute;
  return nullptr;
}

std::vector<const XmlNode*> XmlNode::GetChildren(std::string_view wanted) const {
  std::vector<const XmlNode*> found;
  for (const auto& child : children)
    if (child->name == wanted) found.push_back(child.get());
  return found;
}

// Text inside child elements is left out: for <a>x<b>y</b>z</a> the answer for a is "xz".
std::string XmlNode::GetText() const {
  std::string all;
  for (const auto& child : children)
    if (child->kind == Kind::Text) all += child->text;
  return all;
}

bool XmlDomBuilder::Ignore(XmlParser&, void*) { return true; }

// The startDocument and other handlers differ in signature, so each needs its own overload; the
// handler table picks the right one by type.
bool XmlDomBuilder::Ignore(XmlParser&, void*, std::string_view) { return true; }

bool XmlDomBuilder::OnText(XmlParser&, void* user, std::string_view text) {
  auto* builder = static_cast<XmlDomBuilder*>(user);
  if (!builder->open_.empty()) builder->open_.back()->children.push_back(XmlNode::MakeText(text));
  return true;
}

bool XmlDomBuilder::OnStartElement(XmlParser&, void* user, std::string_view name, const XmlAttributes& attributes) {
  auto* builder = static_cast<XmlDomBuilder*>(user);
  std::unique_ptr<XmlNode> node = XmlNode::MakeElement(name, attributes);
  // Taken before the node is moved away. The pointer stays valid when a children vector grows,
  // because only the owning pointers move, not the nodes.
  XmlNode* element = node.get();
  // With nothing open, no entry of open_ can point into the earlier root, so replacing it leaves
  // nothing dangling.
  if (builder->open_.empty())
    builder->root_ = std::move(node);
  else
    builder->open_.back()->children.push_back(std::move(node));
  builder->open_.push_back(element);
  return true;
}

bool XmlDomBuilder::OnEndElement(XmlParser&, void* user, std::string_view) {
  auto* builder = static_cast<XmlDomBuilder*>(user);
  if (!builder->open_.empty()) builder->open_.pop_back();
  return true;
}

std::unique_ptr<XmlNode> XmlDomBuilder::TakeRoot() {
  // After a syntax error elements may still be open. Their pointers must go, since the tree now
  // belongs to the caller.
  open_.clear();
  return std::move(root_);
}

// Initialized at compile time, so the table is ready even for code that runs during static
// initialization.
constinit const XmlHandlers kXmlDomHandlers = {
    .startDocument = &XmlDomBuilder::Ignore,
    .text = &XmlDomBuilder::OnText,
    .startElement = &XmlDomBuilder::OnStartElement,
    .endElement = &XmlDomBuilder::OnEndElement,
    .other = &XmlDomBuilder::Ignore,
};

XmlDocument ReadXmlDocument(std::string_view text, uint32_t flags) {
  XmlTextSource source(text);
  XmlParser parser;
  XmlDomBuilder builder;
  XmlDocument document;
  // These handlers all answer true, so the result is either Complete or SyntaxError.
  document.result = parser.Parse(&source, kXmlDomHandlers, &builder, flags);
  document.line = parser.Line();
  // Copied, because the parser that owns the string ends with this function.
  document.error = parser.ErrorText();
  document.root = builder.TakeRoot();
  return document;
}

namespace {
void AppendEscaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = SjisCharLength(text, i);
    // The pair is copied whole because a trail byte can equal an ASCII character: 0x95 0x5C is one
    // character, and its second byte must not be escaped as a backslash.
    if (length == 2) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    // Unsigned, so that bytes from 0x80 up are not negative and do not pass the test for control
    // bytes below.
    const auto c = static_cast<unsigned char>(text[i++]);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}
}  // namespace

std::string DumpXmlTree(const XmlNode* root, size_t maxDepth) {
  std::string out;
  std::vector<std::pair<const XmlNode*, size_t>> pending;
  if (root) pending.emplace_back(root, 0);
  while (!pending.empty()) {
    // A copy, since the entry is removed from the list right after.
    const auto [node, depth] = pending.back();
    pending.pop_back();
    out.append(depth * 2, ' ');
    if (node->kind == XmlNode::Kind::Text) {
      out += '"';
      AppendEscaped(out, node->text);
      out += "\"\n";
      continue;
    }
    AppendEscaped(out, node->name);
    for (const XmlAttribute& attribute : node->attributes) {
      out += ' ';
      AppendEscaped(out, attribute.first);
      out += "=\"";
      AppendEscaped(out, attribute.second);
      out += '"';
    }
    out += '\n';
    if (node->children.empty()) continue;
    // With maxDepth 1 the root's children are printed and their children become "..."; with 0 only
    // the root's own line appears, followed by "..." if it has children.
    if (depth + 1 > maxDepth) {
      out.append((depth + 1) * 2, ' ');
      out += "...\n";
      continue;
    }
    // Pushed last to first, so the first child is taken next and its whole subtree is printed
    // before its sibling.
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
      pending.emplace_back(child->get(), depth + 1);
  }
  return out;
}
