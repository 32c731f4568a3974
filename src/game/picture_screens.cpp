// The picture screens: the manual's pages with their three buttons, the staff roll of the endings
// and the brand logo at start-up.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "game/fade_levels.h"
#include "game/game_data.h"
#include "game/image_by_name.h"
#include "game/shown_screen.h"
#include "game/sound_volume.h"
#include "game/system_screens.h"
#include "game/typed_holders.h"
#include "pixel/blt_params.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "scene/hover_tracker.h"
#include "scene/node_message.h"
#include "scene/widget_resources.h"
#include "sound/sound_system.h"

namespace {

constexpr int kAdvance = 1;
// Smaller steps make longer fades: the roll moves 16 levels a frame, the logo with kLogoFadeStep
// only 4.
constexpr int32_t kRollFadeStep = 16;
constexpr uint32_t kRollHoldMs = 5000;
constexpr uint32_t kLastRollHoldMs = 20000;
constexpr int32_t kMusicFadeSteps = 40;
constexpr uint32_t kMusicFadeStepMs = 100;
constexpr int32_t kLogoFadeStep = 4;
constexpr uint32_t kLogoHoldMs = 5000;

SurfaceHolder LoadPicture(const GameData& game, const std::string& name) {
  return SurfaceHolder(LoadImageByName(game.scriptArchive, name, false, false));
}

// Params() hands out the values for direct writing, so the change has to be announced to the
// sprite separately.
void SetLevel(CellSprite& sprite, int16_t level) {
  sprite.Params().level = level;
  sprite.MarkChanged(kChangeAppearance);
}

// Puts the picture on the sprite whole, releasing the one it showed.
void ShowPicture(CellSprite& sprite, SurfaceHolder& shown, SurfaceHolder next) {
  // The sprite takes the new surface before the assignment to shown releases the old one, so it
  // never points at a freed picture.
  sprite.SetSurface(next.Get());
  sprite.SetCell(nullptr);
  shown = std::move(next);
}

// Right and bottom are exclusive: Cell(56, 0, 106, 50) is 50 by 50 pixels.
SpriteCell Cell(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SpriteCell cell;
  cell.width = int16_t(right - left);
  cell.height = int16_t(bottom - top);
  cell.source = {left, top, right, bottom};
  return cell;
}

// The left and top of hit also place the button's sprite, so the picture and its clickable area
// move together.
struct ManualButton {
  SpriteCell normal;
  SpriteCell hover;
  Rect hit;
};
// Previous, next, close.
const std::array<ManualButton, 3> kManualButtons{{
    {Cell(0, 56, 50, 106), Cell(56, 56, 106, 106), kManualPreviousRect},
    {Cell(0, 0, 50, 50), Cell(56, 0, 106, 50), kManualNextRect},
    {Cell(0, 112, 50, 162), Cell(56, 112, 106, 162), kManualCloseRect},
}};
// The values index kManualButtons and the hit array, so their order must match the table's.
enum ManualItem { kPrevious, kNext, kClose };

// The music, faded out over four seconds from its setting's level, then stopped.
void FadeOutMusic() {
  const int32_t id = GetStreamChannelId(kMusicChannel);
  // With no music playing there is nothing to fade, and the caller is not kept waiting.
  if (!IsStreamPlaying(id)) return;
  // The current level: music switched off stays silent while it fades.
  const double start = CurrentMusicLevel();
  // Kept as a double so that small steps are not lost: from 100 each step takes 2.5, and the
  // channel is given 97, 95, 92 and so on down to 0.
  double level = start;
  for (int32_t step = 0; step < kMusicFadeSteps; ++step) {
    level = std::max(0.0, level - start / kMusicFadeSteps);
    SetStreamVolume(id, VolumeToDecibels(int(level)));
    WaitInputTimeout(kMusicFadeStepMs, 0);
  }
  StopStream(id);
}

}  // namespace

// Runs until a right click or the close button. A ScriptException raised meanwhile is held until
// sprites and surfaces are gone, then thrown on to the caller.
void ShowManual(GameData& game) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::Manual);
  std::optional<ScriptException> held;
  {
    // Declared in the reverse of their teardown: the buttons go first, the page picture last.
    SurfaceHolder page;
    // One sheet serves all three buttons, so it has to outlive their sprites.
    SurfaceHolder parts = LoadPicture(game, "title/rm_parts");
    TypedNodeHolder<CellSprite> pageSprite(new CellSprite(nullptr, nullptr, 0));
    MainScreen->AddChild(pageSprite.Get());
    std::array<TypedNodeHolder<CellSprite>, 3> buttons{TypedNodeHolder<CellSprite>(nullptr),
                                                       TypedNodeHolder<CellSprite>(nullptr),
                                                       TypedNodeHolder<CellSprite>(nullptr)};
    std::array<Rect, 3> hits{};
    for (size_t i = 0; i < buttons.size(); ++i) {
      const ManualButton& button = kManualButtons[i];
      buttons[i].Reset(new CellSprite(parts.Get(), &button.normal, kBltSourceAlpha));
      buttons[i]->SetPos(float(button.hit.left), float(button.hit.top));
      MainScreen->AddChild(buttons[i].Get());
      hits[i] = button.hit;
    }

    HoverTracker hover;
    int32_t lit = -1;
    int32_t p = 0;
    // Shows page p. The old picture is taken off the sprite and released before the next is
    // loaded, so two pages are never held together. The name counts from 1: p = 0 loads
    // "title/rm_base1".
    auto showPage = [&] {
      char name[32];
      std::snprintf(name, sizeof(name), "title/rm_base%d", int(p + 1));
      pageSprite->SetSurface(nullptr);
      page.Reset();
      ShowPicture(*pageSprite.Get(), page, LoadPicture(game, name));
      for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetCell(&kManualButtons[i].normal);
      hover.Reset();
      // All buttons are back on their normal cell, so lit must agree; a pointer still resting on a
      // button then counts as a change in the next frame and lights it again.
      lit = -1;
      game.shownScreen.number = p + 1;
    };
    try {
      showPage();
      for (;;) {
        WaitFrame();
        const int32_t item =
            hover.Update(hits.data(), int32_t(hits.size()), InputState().pointerX, InputState().pointerY, nullptr);
        // Cells are swapped only when the pointer enters or leaves a button; a negative index
        // means that it is on none.
        if (item != lit) {
          if (lit >= 0) buttons[size_t(lit)]->SetCell(&kManualButtons[size_t(lit)].normal);
          if (item >= 0) buttons[size_t(item)]->SetCell(&kManualButtons[size_t(item)].hover);
          lit = item;
        }
        const uint32_t pressed = InputState().pressed;
        // Tested before the hit test, so a right click closes the manual wherever the pointer is.
        if (pressed & kInputRightClick) break;
        if (item < 0 || !(pressed & kInputLeftClick)) continue;
        if (item == kClose) break;
        // Wraps at both ends. The page count is added before the remainder because from p = 0 a
        // plain p - 1 would stay at -1 under %, where the last page is wanted.
        p = item == kPrevious ? (p + kManualPages - 1) % kManualPages : (p + 1) % kManualPages;
        showPage();
      }
    } catch (const ScriptException& e) {
      held = e;
    }
    for (auto& button : buttons) button.Reset();
    pageSprite.Reset();
  }
  // Thrown only here, after the block has released everything it put on the screen.
  if (held) throw *held;
}

// Each picture fades in, is held and fades out before the next is loaded, so a single sprite is
// enough. The fade loops check no input; only the hold between them is given kAdvance.
void ShowStaffRoll(GameData& game) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::StaffRoll);
  std::optional<ScriptException> held;
  {
    SurfaceHolder picture;
    TypedNodeHolder<CellSprite> sprite(new CellSprite(nullptr, nullptr, BltMode(BlitOp::Blend)));
    // Level 0 is set before the sprite joins the screen, so the first fade starts from nothing.
    sprite->Params().level = 0;
    MainScreen->AddChild(sprite.Get());
    try {
      for (int32_t n = 1; n <= kStaffRollPictures; ++n) {
        char name[16];
        // Two digits with a leading zero: n = 1 loads "ed01".
        std::snprintf(name, sizeof(name), "ed%02d", int(n));
        sprite->SetSurface(nullptr);
        picture.Reset();
        ShowPicture(*sprite.Get(), picture, LoadPicture(game, name));
        game.shownScreen.number = n;
        for (int16_t level : FadeLevels(0, 255, kRollFadeStep)) {
          SetLevel(*sprite.Get(), level);
          WaitFrame();
        }
        // The last picture stays 20 seconds, the others 5.
        WaitInputTimeoutReleased(n == kStaffRollPictures ? kLastRollHoldMs : kRollHoldMs, kAdvance);
        for (int16_t level : FadeLevels(255, 0, kRollFadeStep)) {
          SetLevel(*sprite.Get(), level);
          WaitFrame();
        }
      }
      // Reached only after the last picture has faded out; an exception during the roll skips it
      // and leaves the music as it is.
      FadeOutMusic();
    } catch (const ScriptException& e) {
      held = e;
    }
    sprite.Reset();
  }
  if (held) throw *held;
}

// A left click cuts short the fade it falls in, not the whole screen: after one in the first fade
// the hold and the second fade still follow.
void ShowBrandLogo(GameData& game) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::BrandLogo);
  std::optional<ScriptException> held;
  {
    SurfaceHolder picture = LoadPicture(game, "brand");
    TypedNodeHolder<CellSprite> sprite(new CellSprite(picture.Get(), nullptr, BltMode(BlitOp::Blend)));
    SetLevel(*sprite.Get(), 0);
    MainScreen->AddChild(sprite.Get());
    try {
      for (int16_t level : FadeLevels(0, 255, kLogoFadeStep)) {
        SetLevel(*sprite.Get(), level);
        WaitFrame();
        if (InputState().pressed & kInputLeftClick) {
          // Jumps to the full level, so the hold shows the finished logo and the second fade
          // starts from 255 without a visible step.
          SetLevel(*sprite.Get(), 255);
          break;
        }
      }
      WaitInputTimeoutReleased(kLogoHoldMs, kAdvance);
      for (int16_t level : FadeLevels(255, 0, kLogoFadeStep)) {
        SetLevel(*sprite.Get(), level);
        WaitFrame();
        if (InputState().pressed & kInputLeftClick) {
          // Same shortcut at the other end: the logo vanishes at once.
          SetLevel(*sprite.Get(), 0);
          break;
        }
      }
    } catch (const ScriptException& e) {
      held = e;
    }
    sprite.Reset();
  }
  if (held) throw *held;
}
