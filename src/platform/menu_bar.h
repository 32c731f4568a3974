// The game window's menu bar, drawn with Dear ImGui above the picture (over it in full screen): its
// menus and items, the accelerators, where its parts were last drawn, and the strip that redraws an
// unchanged bar from its last drawing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/menu.h"
#include "platform/rect.h"

class ImGuiSdlRenderer;
class WindowPresenter;
struct ImDrawData;
struct SDL_Rect;
struct SDL_Texture;

struct Accelerator {
  int keyCode;  // the system's key code (input_device.h); Enter matches either Enter key
  bool ctrl;
  bool alt;
  uint32_t command;
};

class MenuBar {
 public:
  explicit MenuBar(WindowPresenter& screen) : screen_(screen) {}
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // The menu bar: null removes it (in a window the window shrinks by the bar).
  void SetMenu(Menu* menu);
  Menu* GetMenu() const { return menu_; }
  bool Shown() const { return menu_ != nullptr; }
  // Redraws the bar after items changed (the bar is drawn every frame, so this only asks for one).
  void DrawMenuBar();
  int MenuBarHeight() const { return height_; }
  void SetAccelerators(std::vector<Accelerator> accelerators) { accelerators_ = std::move(accelerators); }

  // For the window's other parts.
  // At the window's creation, in its ImGui context: the bar's height, and its menu (may be null).
  void Open(Menu* menu);
  // The window is gone: no menu, nothing drawn.
  void Close();
  // The command of the accelerator of this key, in *command; false when the key has none.
  bool Accelerate(int keyCode, bool ctrl, bool alt, uint32_t* command) const;
  // Draws the bar in the current ImGui frame (its items greyed unless enabled); answers the commands
  // of the items clicked.
  std::vector<uint32_t> Draw(bool enabled);
  // After the ImGui frame: whether a popup (a menu of the bar, or a box's) is open.
  void NoteFrame();
  bool PopupOpen() const { return popupOpen_; }
  // Escape over an open menu: the next frame closes it.
  void CloseMenus() { closeMenus_ = true; }
  // Whether the frame's data is the bar alone over the picture at its own place, so that the bar
  // can come from the strip.
  bool StripShowsBar(const ImDrawData* data, const SDL_Rect& picture);
  // Copies the strip into the window, drawn first when the bar or the picture's first row changed.
  bool DrawStrip(const ImDrawData* data, bool pictureTopChanged, ImGuiSdlRenderer& renderer);
  void ForgetStrip();

 private:
  friend class WindowProbe;

  void DrawEntries(std::vector<MenuEntry>& entries, bool enabled, int depth, std::vector<uint32_t>* chosen);
  void Separator(uint32_t afterId);
  bool BeginBarMenu(const std::string& label, size_t position, bool enabled);
  bool OverTitle(size_t position) const;
  int StripRows() const { return height_ + 1; }

  WindowPresenter& screen_;
  Menu* menu_ = nullptr;
  std::vector<Accelerator> accelerators_;
  int height_ = 22;
  bool cache_ = true;
  bool popupOpen_ = false;
  bool closeMenus_ = false;             // Escape was pressed over an open menu
  int hoverOpenedTitle_ = -1;           // the bar's menu that the pointer opened by passing over its title
  std::map<uint32_t, Rect> itemRects_;  // window coordinates
  std::map<size_t, Rect> titleRects_;
  std::map<uint32_t, Rect> separatorRects_;  // window coordinates, by the id of the item before

  // The menu bar alone (no menu or box open) is drawn from the strip of its last drawing while it
  // and the picture's first row, which its lower edge shades, are unchanged: a software renderer
  // spends more on the bar's triangles than on all the rest of a present.
  SDL_Texture* strip_ = nullptr;
  int stripWidth_ = 0;
  std::vector<uint8_t> stripKey_, drawKey_;
};
