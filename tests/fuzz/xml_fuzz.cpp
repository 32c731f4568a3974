// Reads arbitrary bytes as an XML document into a tree, with and without trimming, with a parser
// that keeps the entities of an earlier parse and with a handler that stops early, then reads the
// configuration parts from them. Whatever the bytes, the tree holds only what the reader can make.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/xml_parser.h"
#include "archive/xml_text_source.h"
#include "archive/xml_tree.h"
#include "game/system_config.h"
#include "platform/sjis.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool IsNameChar(std::string_view text, size_t i) {
  const char c = text[i];
  return SjisCharLength(text, i) == 2 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == ':';
}

void CheckName(std::string_view name) {
  Check(!name.empty());
  for (size_t i = 0; i < name.size(); i += SjisCharLength(name, i)) Check(IsNameChar(name, i));
}

// Values end at tab, CR and LF, so none is in one (a trail byte may have any value).
void CheckValue(std::string_view value) {
  for (size_t i = 0; i < value.size(); i += SjisCharLength(value, i))
    if (SjisCharLength(value, i) == 1) Check(value[i] != '\t' && value[i] != '\r' && value[i] != '\n');
}

// Walks the tree without recursion; answers how many nodes it has.
size_t CheckTree(const XmlNode* root) {
  size_t nodes = 0;
  std::vector<const XmlNode*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    const XmlNode* node = pending.back();
    pending.pop_back();
    ++nodes;
    if (node->kind == XmlNode::Kind::Text) {
      Check(node->name.empty() && node->children.empty() && node->attributes.empty());
      continue;
    }
    CheckName(node->name);
    for (const XmlAttribute& attribute : node->attributes) {
      CheckName(attribute.first);
      CheckValue(attribute.second);
    }
    for (const auto& child : node->children) pending.push_back(child.get());
  }
  return nodes;
}

struct StopAfter {
  size_t events;
  static bool Count(void* user) { return static_cast<StopAfter*>(user)->events-- > 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (uint32_t flags : {kXmlTrimText, 0u}) {
    const XmlDocument document = ReadXmlDocument(text, flags);
    const int result = static_cast<int>(document.result);
    Check(result == 0 || result == 2);
    // Every element takes at least two bytes of the document.
    Check(CheckTree(document.root.get()) <= size / 2 + 1);
    (void)DumpXmlTree(document.root.get());
  }

  XmlParser parser;
  for (int pass = 0; pass < 2; ++pass) {
    XmlTextSource source(text);
    XmlDomBuilder builder;
    Check(static_cast<int>(parser.Parse(&source, kXmlDomHandlers, &builder, kXmlTrimText)) != 1);
    CheckTree(builder.Root());
  }
  XmlHandlers stopping;
  stopping.text = [](XmlParser&, void* user, std::string_view) { return StopAfter::Count(user); };
  stopping.startElement = [](XmlParser&, void* user, std::string_view, const XmlAttributes&) {
    return StopAfter::Count(user);
  };
  StopAfter stop{size % 7};
  XmlTextSource source(text);
  XmlParser fresh;
  (void)fresh.Parse(&source, stopping, &stop, kXmlTrimText);

  SystemConfig config;
  ReadSystemConfigText(text, config);
  Check(config.heroName1.size() <= kConfigHeroNameLimit && config.heroName2.size() <= kConfigHeroNameLimit);
  for (const ConfigEntries& entries : {ReadAlbumEntriesText(text), ReadReplayEntriesText(text)})
    for (const ConfigEntry& entry : entries.entries) {
      size_t commas = 0;
      for (size_t i = 0; i < entry.text.size(); i += SjisCharLength(entry.text, i)) commas += entry.text[i] == ',';
      Check(SplitComma(entry.text).size() == commas + 1);
    }
  return 0;
}
