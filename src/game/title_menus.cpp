// The title screen, the configuration menu and the extra menu: one sheet, "title/title", holds the
// background and every button's normal and lit cell.
#include "game/title_menus.h"

#include <optional>
#include <span>
#include <vector>

#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "game/extra_screens.h"
#include "game/fade_levels.h"
#include "game/game_data.h"
#include "game/image_by_name.h"
#include "game/save_load_dialog.h"
#include "game/settings_dialogs.h"
#include "game/shown_screen.h"
#include "game/sound_by_name.h"
#include "game/sound_volume.h"
#include "game/system_screens.h"
#include "game/typed_holders.h"
#include "pixel/blt_params.h"
#include "platform/game_window.h"
#include "platform/window_message.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "scene/hover_tracker.h"
#include "scene/node_message.h"
#include "scene/widget_resources.h"
#include "sound/sound_system.h"

namespace {

constexpr char kTitleSheet[] = "title/title";
constexpr uint32_t kToggleScreenCommand = 40001;  // the menu bar's screen-mode toggle

struct ButtonSpec {
  int32_t screenY;
  int32_t sheetX;   // the column of its cells on the sheet
  int32_t normalY;  // its normal cell's top; the lit cell is 288 lower
};
constexpr int32_t kLitCellOffset = 288;

constexpr int32_t Row(int32_t n) { return kMenuRowTop + n * kMenuRowPitch; }

// Manual, start, load, configuration, extras, quit.
constexpr ButtonSpec kTitleButtons[] = {{Row(0), 0, 608}, {Row(1), 0, 656}, {Row(2), 0, 704},
                                        {Row(3), 0, 752}, {Row(4), 0, 800}, {kMenuBackRowTop, 0, 848}};
enum TitleItem { kManual, kStart, kLoad, kConfig, kExtras, kQuit };
// System settings, sound settings, hero name, back.
constexpr ButtonSpec kConfigButtons[] = {
    {Row(0), 256, 608}, {Row(1), 256, 656}, {Row(2), 256, 704}, {kMenuBackRowTop, 256, 848}};
enum ConfigItem { kSystemSettings, kSoundSettings, kHeroName, kConfigBack };
// CG album, scene replay, back.
constexpr ButtonSpec kExtraButtons[] = {{Row(0), 512, 608}, {Row(1), 512, 656}, {kMenuBackRowTop, 512, 848}};
enum ExtraItem { kCgAlbum, kSceneReplay, kExtraBack };

SpriteCell Cell(int32_t left, int32_t top, int32_t width, int32_t height) {
  SpriteCell cell;
  cell.width = int16_t(width);
  cell.height = int16_t(height);
  cell.source = {left, top, left + width, top + height};
  return cell;
}

void SetDrawing(CellSprite& sprite, uint32_t mode, int16_t level) {
  sprite.Params().mode = mode;
  sprite.Params().level = level;
  sprite.MarkChanged(kChangeAppearance);
}

// A column of buttons on the main screen and the pointer over them. Each frame lights the button
// under the pointer and answers the one newly clicked with the left button.
class ButtonColumn {
 public:
  ButtonColumn(Surface* sheet, std::span<const ButtonSpec> specs) {
    for (const ButtonSpec& spec : specs) {
      Button& b = buttons_.emplace_back();
      b.normal = Cell(spec.sheetX, spec.normalY, kMenuButtonWidth, kMenuButtonHeight);
      b.lit = Cell(spec.sheetX, spec.normalY + kLitCellOffset, kMenuButtonWidth, kMenuButtonHeight);
      b.hit = {kMenuButtonX, spec.screenY, kMenuButtonX + kMenuButtonWidth, spec.screenY + kMenuButtonHeight};
    }
    // The cells live in the vector, which no longer grows.
    for (Button& b : buttons_) {
      b.sprite.Reset(new CellSprite(sheet, &b.normal, 0));
      b.sprite->SetPos(float(b.hit.left), float(b.hit.top));
      MainScreen->AddChild(b.sprite.Get());
      hits_.push_back(b.hit);
    }
    hover_.Reset();
  }

  // Waits a frame; answers the button clicked in it, -1 none.
  int32_t Frame() {
    WaitFrame();
    const int32_t item =
        hover_.Update(hits_.data(), int32_t(hits_.size()), InputState().pointerX, InputState().pointerY, nullptr);
    if (item != lit_) {
      if (lit_ >= 0) SetNormal(lit_);
      if (item >= 0) buttons_[size_t(item)].sprite->SetCell(&buttons_[size_t(item)].lit);
      lit_ = item;
    }
    return item >= 0 && (InputState().pressed & kInputLeftClick) ? item : -1;
  }

  void SetNormal(int32_t item) { buttons_[size_t(item)].sprite->SetCell(&buttons_[size_t(item)].normal); }
  // Every button normal and the pointer forgotten.
  void ResetLook() {
    for (size_t i = 0; i < buttons_.size(); ++i) SetNormal(int32_t(i));
    hover_.Reset();
    lit_ = -1;
  }
  void Show(bool shown) {
    for (Button& b : buttons_) shown ? b.sprite->Show() : b.sprite->Hide();
  }
  void SetDrawing(uint32_t mode, int16_t level) {
    for (Button& b : buttons_) ::SetDrawing(*b.sprite.Get(), mode, level);
  }
  void Destroy() {
    for (Button& b : buttons_) b.sprite.Reset();
  }

 private:
  struct Button {
    SpriteCell normal, lit;
    Rect hit;
    TypedNodeHolder<CellSprite> sprite{nullptr};
  };
  std::vector<Button> buttons_;
  std::vector<Rect> hits_;
  HoverTracker hover_;
  int32_t lit_ = -1;
};

// The dialog behind a configuration item, as the menu bar runs it.
void RunSettingsDialog(GameData& game, int32_t item) {
  switch (item) {
    case kSystemSettings:
      ShowSystemSettings(game, GameWindow::Get().Screen().IsFullScreen(),
                         [] { GameWindow::Get().Messages().SendMessage(WM_COMMAND, kToggleScreenCommand, 0); });
      break;
    case kSoundSettings: ShowSoundSettings(game); break;
    case kHeroName: ShowHeroNameDialog(); break;
    default: break;
  }
}

// What a scenario request that reaches the title makes it answer.
int32_t AnswerFor(const ScriptException& e, const GameData& game) {
  return e.code == ScriptRequest::LoadSlot ? game.requestedSlot + kTitleLoadBase : kTitleAgain;
}

}  // namespace

void ShowConfigMenu(GameData& game, Surface* sheet) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::ConfigMenu);
  std::optional<ScriptException> held;
  {
    ButtonColumn buttons(sheet, kConfigButtons);
    game.shownScreen.takesClicks = true;
    try {
      for (;;) {
        const int32_t item = buttons.Frame();
        if (item == kConfigBack || (InputState().pressed & kInputRightClick)) break;
        if (item < 0) continue;
        buttons.SetNormal(item);
        WaitFrame();
        RunSettingsDialog(game, item);
        buttons.ResetLook();
      }
    } catch (const ScriptException& e) {
      held = e;
    }
    buttons.Destroy();
  }
  if (held) throw *held;
}

void ShowExtraMenu(GameData& game, Surface* sheet, CellSprite* background) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::ExtraMenu);
  std::optional<ScriptException> held;
  {
    ButtonColumn buttons(sheet, kExtraButtons);
    game.shownScreen.takesClicks = true;
    try {
      for (;;) {
        const int32_t item = buttons.Frame();
        if (item == kExtraBack || (InputState().pressed & kInputRightClick)) break;
        if (item != kCgAlbum && item != kSceneReplay) continue;
        // The screen draws over nothing of the title; the title comes back also when a request
        // leaves through it.
        struct Hidden {
          ButtonColumn& buttons;
          CellSprite* background;
          Hidden(ButtonColumn& b, CellSprite* g) : buttons(b), background(g) {
            buttons.Show(false);
            if (background) background->Hide();
          }
          ~Hidden() {
            if (background) background->Show();
            buttons.Show(true);
          }
        } hidden(buttons, background);
        if (item == kCgAlbum) {
          ShowCgAlbum(game);
          // The album's music gives way to the title's again.
          if (!game.titleMusicName.empty()) PlayStream(game, kMusicChannel, game.titleMusicName, 1);
        } else {
          ShowSceneReplay(game);
        }
        buttons.ResetLook();
      }
    } catch (const ScriptException& e) {
      held = e;
    }
    buttons.Destroy();
  }
  if (held) throw *held;
}

int32_t ShowTitle(GameData& game) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::Title);
  if (!game.titleMusicName.empty()) PlayStream(game, kMusicChannel, game.titleMusicName, 1);
  int32_t answer = kTitleAgain;
  {
    // Declared in the reverse of their teardown: the buttons first, the sheet last.
    SurfaceHolder sheet(LoadImageByName(game.scriptArchive, kTitleSheet, false, false));
    const SpriteCell backgroundCell = Cell(0, 0, 800, 600);
    TypedNodeHolder<CellSprite> background(new CellSprite(sheet.Get(), &backgroundCell, 0));
    MainScreen->AddChild(background.Get());
    ButtonColumn buttons(sheet.Get(), kTitleButtons);
    auto draw = [&](uint32_t mode, int16_t level) {
      SetDrawing(*background.Get(), mode, level);
      buttons.SetDrawing(mode, level);
    };
    try {
      for (int16_t level : FadeLevels(0, 255, kTitleFadeStep)) {
        draw(BltMode(BlitOp::Bright), level);
        WaitFrame();
      }
      draw(BltMode(BlitOp::Copy), 0);
      game.shownScreen.takesClicks = true;
      for (bool chosen = false; !chosen;) {
        // The right button does nothing here.
        switch (buttons.Frame()) {
          case kManual:
            buttons.Show(false);
            ShowManual(game);
            buttons.Show(true);
            break;
          case kStart:
            game.prologueSkipRequested = game.pageRead.IsGameCleared() && AskYesNo(game, kPrologueSkipQuestion) == 1;
            answer = kTitleNewGame;
            chosen = true;
            break;
          case kLoad:
            if (const int slot = ShowSaveLoadDialog(game, SaveLoadMode::Load); slot >= 0) {
              answer = slot + kTitleLoadBase;
              chosen = true;
            }
            break;
          case kConfig:
            buttons.Show(false);
            ShowConfigMenu(game, sheet.Get());
            buttons.Show(true);
            break;
          case kExtras:
            buttons.Show(false);
            ShowExtraMenu(game, sheet.Get(), background.Get());
            buttons.Show(true);
            break;
          case kQuit:
            answer = kTitleQuit;
            chosen = true;
            break;
          default: break;
        }
      }
    } catch (const ScriptException& e) {
      answer = AnswerFor(e, game);
    }
    game.shownScreen.takesClicks = false;
    try {
      for (int16_t level : FadeLevels(255, 0, kTitleFadeStep)) {
        draw(BltMode(BlitOp::Bright), level);
        WaitFrame();
      }
    } catch (const ScriptException& e) {
      // A request that comes while the title fades out still decides what follows it.
      answer = AnswerFor(e, game);
    }
    buttons.Destroy();
    background.Reset();
  }
  StopStreamChannel(kMusicChannel);
  return answer;
}
