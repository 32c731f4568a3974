// The display: the renderer of the game window on the chosen driver, the screen mode (a window, or
// desktop full screen with the picture scaled), the mode check with its fall-backs and notices,
// the Alt+Enter switch, and the driver dialog of --SELDRIVER.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "surface/device_fill.h"

class GameWindow;

// One driver the display can run on: the renderers SDL offers, after the default one.
struct DisplayDriverInfo {
  char description[128];
  char name[128];
  int driverIndex;  // SDL's renderer index; -1 for the default (primary) driver
};

struct DisplayDriverList {
  int count;
  const DisplayDriverInfo* drivers;
};
// Answers the index of the chosen record (-1 counts as 0).
using DisplayDriverChooser = int (*)(const DisplayDriverList& list);

struct DisplayMode {
  int width, height, depth, refresh;
};

inline constexpr int kDisplayDriverCapacity = 32;
inline constexpr int kDisplayModeCapacity = 1024;

// Failures our layer can have.
enum DisplayResult : int32_t {
  kDisplayOk = 0,
  kDisplayNoRenderer = int32_t(0x80004005),    // the renderer or its texture cannot be made
  kDisplayNoFullScreen = int32_t(0x88760091),  // the desktop refuses full screen
};

class Display {
 public:
  explicit Display(int nodeCount);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  int32_t Init(GameWindow* window, int width, int height, int depth, bool fullScreen, DisplayDriverChooser chooser,
               int refresh);
  void SetFullScreen(int on);
  // Fills the picture with the colour (0xRRGGBB).
  void Clear(uint32_t colour);
  void ReleaseAll();
  int32_t CreateSurfaces(bool fullScreen);
  // Fills the driver table with the primary driver and the window's render drivers (stopping when it
  // is full), asks the chooser, answers the chosen driver's SDL index.
  int ChooseDisplayDriver(DisplayDriverChooser chooser);
  // Leaves full screen for the desktop, keeping the windowed flag (teardown).
  void RestoreDisplayMode();

  // The drivers the last Init with a chooser listed.
  DisplayDriverList Drivers() const { return DisplayDriverList{driverCount_, drivers_.data()}; }

  bool IsWindowed() const { return windowed_ != 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Depth() const { return depth_; }
  int Refresh() const { return refresh_; }

 private:
  GameWindow* window_ = nullptr;
  int32_t windowed_ = 0;
  int width_ = 0, height_ = 0, depth_ = 0, refresh_ = 0;
  int driverIndex_ = -1;
  std::array<DisplayDriverInfo, kDisplayDriverCapacity> drivers_{};
  int driverCount_ = 0;
  std::vector<DisplayMode> modes_;   // at most kDisplayModeCapacity entries
  std::vector<FreeListNode> nodes_;  // linked at construction; nothing takes nodes from the list
};

// Against the modes: 0 found; 1 size and depth exist, not at that refresh; 2 the size exists, not at
// that depth; 3 no such size. Refresh 0 is not compared.
int CheckDisplayMode(const std::vector<DisplayMode>& modes, int width, int height, int depth, int refresh);
// The chooser of --SELDRIVER: dialog 102.
int SelectDisplayDriver(const DisplayDriverList& list);
// The "DirectDraw Initialize" box; answers result.
int32_t DisplayErrorBox(int32_t result, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The version of the display layer we provide.
uint32_t GetDirectXVersion();
