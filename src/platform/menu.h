// A window's menu bar: popups of command items, radio checks, grey items and separators. The game
// builds it from its menu resource; the window draws it and sends WM_COMMAND with an item's id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MenuEntry {
  enum Kind { kItem, kPopup, kSeparator };
  Kind kind = kItem;
  uint32_t id = 0;    // command id of an item
  std::string label;  // CP932; "&X" marks the mnemonic
  bool enabled = true;
  bool checked = false;             // radio check
  std::vector<MenuEntry> children;  // a popup's entries
};

class Menu {
 public:
  std::vector<MenuEntry>& Entries() { return entries_; }
  const std::vector<MenuEntry>& Entries() const { return entries_; }

  // Builders.
  static MenuEntry Item(uint32_t id, std::string label);
  static MenuEntry Popup(std::string label, std::vector<MenuEntry> children);
  static MenuEntry Separator();

  // The item with this command id anywhere in the tree, or null.
  MenuEntry* Find(uint32_t id);
  const MenuEntry* Find(uint32_t id) const;
  // Grey (false) or enable an item; false when there is no such item.
  bool Enable(uint32_t id, bool enabled);
  // Puts the radio check on id and takes it off every other item whose id is in first..last.
  void CheckRadio(uint32_t first, uint32_t last, uint32_t id);
  // Removes the top-level entry at position; false when there is none.
  bool DeletePosition(size_t position);

 private:
  std::vector<MenuEntry> entries_;
};

// The label as the menu shows it, UTF-8: "終了(&X)" becomes "終了(X)", "&&" a single '&'.
std::string MenuLabelUtf8(const std::string& cp932Label);
