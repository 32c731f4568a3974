/*
 * Picks a render driver, checks the wanted mode against the ones the window can show, and then
 * enters a window or full screen. Init drives this: it stores the window first, since driver
 * choice, renderer creation and mode listing all go through it, and it falls back step by step
 * when a mode is missing. Later switches reuse CreateSurfaces, which needs the renderer Init made.
 * Failures show a box and come back as a non-zero result.
 */
#include "app/display.h"

#include <cstdarg>
#include <cstdio>

#include "platform/dialog_host.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/presenter.h"
#include "platform/sjis.h"

namespace {

constexpr const char kNoticeCaption[] = "DirectDraw 初期化";

void Notice(const char* text) { ShowMessageBox(text, kNoticeCaption, MB_OK); }

// The modes our layer has: the window's client size at every depth, at the desktop's rate. Desktop
// full screen scales that picture, so no other mode is ever set.
void ListModes(GameWindow* window, std::vector<DisplayMode>* modes) {
  modes->clear();
  int width = window->Screen().ClientWidth(), height = window->Screen().ClientHeight();
  int rate = window->Screen().DesktopRefreshRate();
  for (int depth : {16, 24, 32}) {
    if (modes->size() >= size_t(kDisplayModeCapacity)) break;
    modes->push_back({width, height, depth, rate});
  }
}

// The next depth to try after depth failed for a request of requested; 0 when none is left.
int NextDepth(int requested, int depth) {
  // Each row starts with the requested depth, so the walk stays in one row and must end: a request
  // of 16 tries 32, then 24, then gives 0. Looking up the row by the current depth instead would
  // go round for ever.
  static constexpr int orders[3][3] = {{16, 32, 24}, {32, 24, 16}, {24, 32, 16}};
  for (const auto& order : orders) {
    if (order[0] != requested) continue;
    for (int i = 0; i < 2; ++i)
      if (order[i] == depth) return order[i + 1];
    return 0;
  }
  return 0;
}

// The number in the text tells which requested depth ran out of fall-backs; the default covers 24
// and any depth without an order. Init uses (4) for a missing size.
const char* WindowNotice(int requested) {
  switch (requested) {
    case 16: return "ウィンドウモードに変更します(1)。";
    case 32: return "ウィンドウモードに変更します(2)。";
    default: return "ウィンドウモードに変更します(3)。";
  }
}

// The result is an index into the list, not SDL's renderer index; Cancel and closing both give -1,
// which ChooseDisplayDriver turns into record 0.
class DriverDialog : public Dialog {
 public:
  explicit DriverDialog(const DisplayDriverList& list) : list_(list) {}
  int ResourceId() const override { return 102; }
  std::string Title() const override { return "ドライバの選択"; }
  void Init() override {
    items_.clear();
    for (int i = 0; i < list_.count; ++i) items_.emplace_back(list_.drivers[i].description);
    selection_ = 0;
  }
  int CloseResult() const override { return -1; }
  void Draw(DialogControls& ui) override {
    ui.Text("このゲームで使用する DirectDraw のドライバを選択して下さい。");
    ui.ComboBox(1000, items_, &selection_);
    if (ui.Button(1, "OK")) End(selection_);
    ui.SameLine();
    if (ui.Button(2, "ｷｬﾝｾﾙ")) End(-1);
  }

 private:
  // Held by reference, so the list must outlive the dialog.
  const DisplayDriverList& list_;
  std::vector<std::string> items_;
  int selection_ = 0;
};

}  // namespace

// A negative count becomes 0 here, as converting it to size_t would ask for a huge vector.
Display::Display(int nodeCount) : nodes_(size_t(nodeCount > 0 ? nodeCount : 0)) {
  InitFreeList(nodes_.data(), static_cast<int>(nodes_.size()));
}

// Reaches through window_, so the window must outlive this object once Init has run.
Display::~Display() { ReleaseAll(); }

int32_t Display::Init(GameWindow* window, int width, int height, int depth, bool fullScreen,
                      DisplayDriverChooser chooser, int refresh) {
  window_ = window;
  driverIndex_ = window_ && chooser ? ChooseDisplayDriver(chooser) : -1;
  std::string error;
  if (!window_ || !window_->CreateRenderer(driverIndex_, &error)) {
    ReleaseAll();
    return DisplayErrorBox(kDisplayNoRenderer, "DirectX 7 がインストールされていません。");
  }
  ListModes(window_, &modes_);
  const int requested = depth;
  // The loop ends because each answer uses something up: 1 drops the refresh rate, which is then
  // no longer compared, 2 moves along a finite depth order, and 3 leaves at once. Notices appear
  // only if full screen was asked for.
  for (int r = CheckDisplayMode(modes_, width, height, depth, refresh); r != 0;
       r = CheckDisplayMode(modes_, width, height, depth, refresh)) {
    if (r == 1) {
      refresh = 0;
      if (fullScreen) Notice("リフレッシュレートをデフォルトに変更します。");
    } else if (r == 2) {
      int next = NextDepth(requested, depth);
      if (next == 0) {
        // No fall-back left (or a depth without an order): a window, and the check ends.
        if (fullScreen) Notice(WindowNotice(requested));
        fullScreen = false;
        break;
      }
      depth = next;
    } else {
      if (fullScreen) Notice("ウィンドウモードに変更します(4)。");
      fullScreen = false;
      break;
    }
  }
  width_ = width;
  height_ = height;
  depth_ = depth;
  refresh_ = refresh;
  window_->Screen().SetRefreshRate(refresh > 0 ? refresh : window_->Screen().DesktopRefreshRate());
  int32_t result = CreateSurfaces(fullScreen);
  if (result != 0) {
    ReleaseAll();
    window_->Screen().SetFullScreen(false);
    return result;
  }
  return 0;
}

// windowed_ changes before the switch is tried, so a refused full screen leaves it at 0 until a
// call with false sets it back.
int32_t Display::CreateSurfaces(bool fullScreen) {
  if (!window_ || !window_->Screen().HasRenderer()) return DisplayErrorBox(kDisplayNoRenderer, "CreateSurface FAILED");
  if (fullScreen) {
    windowed_ = 0;
    if (!window_->Screen().SetFullScreen(true)) {
      return DisplayErrorBox(kDisplayNoFullScreen, "フルスクリーンに設定できませんでした。");
    }
  } else {
    windowed_ = 1;
    window_->Screen().SetFullScreen(false);
  }
  return 0;
}

void Display::SetFullScreen(int on) {
  if (!window_) return;
  if (on && IsWindowed()) {
    if (CreateSurfaces(true) == 0) return;
    // Full screen failed: back to the window.
    CreateSurfaces(false);
  } else if (!on && !IsWindowed()) {
    CreateSurfaces(false);
  }
}

void Display::Clear(uint32_t colour) {
  Presenter* presenter = window_ && window_->Screen().HasRenderer() ? window_->Screen().FramePresenter() : nullptr;
  if (!presenter || width_ <= 0 || height_ <= 0) return;
  // The mask drops the top byte: 0xFF102030 fills with 0x102030.
  std::vector<uint32_t> row(size_t(width_), colour & 0xFFFFFF);
  // One row presented at pitch 0 covers the whole picture.
  presenter->Present(row.data(), 0, Rect{0, 0, width_, height_});
}

// window_ is kept, so RestoreDisplayMode still works afterwards.
void Display::ReleaseAll() {
  if (window_) window_->DestroyRenderer();
}

void Display::RestoreDisplayMode() {
  if (window_) window_->Screen().SetFullScreen(false);
}

// With only 640x480 at 16, 24 and 32 bits and 60 Hz, asking for 16 bits at 75 Hz gives 1, 8 bits
// gives 2, and 800x600 gives 3.
int CheckDisplayMode(const std::vector<DisplayMode>& modes, int width, int height, int depth, int refresh) {
  bool size = false, sizeDepth = false;
  for (const DisplayMode& m : modes) {
    if (m.width != width || m.height != height) continue;
    size = true;
    if (m.depth != depth) continue;
    sizeDepth = true;
    if (refresh == 0 || m.refresh == refresh) return 0;
  }
  return sizeDepth ? 1 : size ? 2 : 3;
}

int Display::ChooseDisplayDriver(DisplayDriverChooser chooser) {
  driverCount_ = 0;
  auto add = [this](const std::string& description, const std::string& name, int index) {
    if (driverCount_ >= kDisplayDriverCapacity) return;
    DisplayDriverInfo& d = drivers_[size_t(driverCount_++)];
    SjisCopyBounded(d.description, sizeof d.description, description);
    SjisCopyBounded(d.name, sizeof d.name, name);
    d.driverIndex = index;
  };
  // Added first so that record 0 is the default driver; SDL's indices are therefore one behind the
  // records, record 3 holding driverIndex 2.
  add("Primary Display Driver", "display", -1);
  const std::vector<std::string> names = window_ ? window_->Screen().RenderDriverNames() : std::vector<std::string>{};
  for (size_t i = 0; i < names.size(); ++i) add(names[i], names[i], int(i));
  int chosen = chooser(Drivers());
  if (chosen < 0 || chosen >= driverCount_) chosen = 0;
  return drivers_[size_t(chosen)].driverIndex;
}

int SelectDisplayDriver(const DisplayDriverList& list) {
  DriverDialog dialog(list);
  return GameWindow::Get().Modal().RunDialog(dialog);
}

int32_t DisplayErrorBox(int32_t result, const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ShowMessageBox(SjisTruncate(text, sizeof text - 1), "DirectDraw Initialize", MB_OK);
  return result;
}

uint32_t GetDirectXVersion() { return 0x700; }
