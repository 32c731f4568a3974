/*
 * Builds and edits a tree of menu entries and turns CP932 labels into display text. Find and
 * CheckRadio go through Walk, and Enable builds on Find.
 */
#include "platform/menu.h"

#include "platform/cp932.h"
#include "platform/sjis.h"

MenuEntry Menu::Item(uint32_t id, std::string label) {
  MenuEntry e;
  e.kind = MenuEntry::kItem;
  e.id = id;
  e.label = std::move(label);
  return e;
}

MenuEntry Menu::Popup(std::string label, std::vector<MenuEntry> children) {
  MenuEntry e;
  e.kind = MenuEntry::kPopup;
  e.label = std::move(label);
  e.children = std::move(children);
  return e;
}

MenuEntry Menu::Separator() {
  MenuEntry e;
  e.kind = MenuEntry::kSeparator;
  return e;
}

namespace {
// Goes depth first in menu order and visits items only, so the default id 0 of popups and
// separators cannot match a search.
template <typename Entries, typename Visit>
void Walk(Entries& entries, Visit&& visit) {
  for (auto& e : entries) {
    if (e.kind == MenuEntry::kPopup)
      Walk(e.children, visit);
    else if (e.kind == MenuEntry::kItem)
      visit(e);
  }
}
}  // namespace

MenuEntry* Menu::Find(uint32_t id) {
  MenuEntry* found = nullptr;
  Walk(entries_, [&](MenuEntry& e) {
    // The walk cannot stop early; testing found keeps the first of several items with the same id.
    if (!found && e.id == id) found = &e;
  });
  return found;
}

const MenuEntry* Menu::Find(uint32_t id) const { return const_cast<Menu*>(this)->Find(id); }

bool Menu::Enable(uint32_t id, bool enabled) {
  MenuEntry* e = Find(id);
  if (!e) return false;
  e->enabled = enabled;
  return true;
}

void Menu::CheckRadio(uint32_t first, uint32_t last, uint32_t id) {
  Walk(entries_, [&](MenuEntry& e) {
    if (e.id >= first && e.id <= last) e.checked = e.id == id;
  });
}

bool Menu::DeletePosition(size_t position) {
  if (position >= entries_.size()) return false;
  // Later entries move down, so pointers from Find and positions behind this one no longer hold.
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  return true;
}

std::string MenuLabelUtf8(const std::string& cp932Label) {
  std::string shown;
  for (size_t i = 0; i < cp932Label.size();) {
    // Steps over whole characters while still in CP932 and converts at the end. "A&&B(&C)" gives
    // "A&B(C)"; a lone '&' at the end is dropped.
    size_t n = SjisCharLength(cp932Label, i);
    if (n == 1 && cp932Label[i] == '&') {
      if (i + 1 < cp932Label.size() && cp932Label[i + 1] == '&') shown += '&', ++i;
      ++i;
      continue;
    }
    shown.append(cp932Label, i, n);
    i += n;
  }
  return Cp932ToUtf8(shown);
}
