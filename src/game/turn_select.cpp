/*
 * Runs the story's turn selection: the screen goes black, a banner names the turn, then picture
 * buttons wait for a click and the script goes on at the branch whose number the clicked button
 * carries. RunTurnSelection sets the order of these steps. ShowBanner and RunSelectionScreen each
 * put their own sprites on MainScreen and keep them in local holders, so nothing of one stage is
 * left for the next. The story variables TURN, A010, B010, C010 and D010 decide the banner's
 * number and the button layout.
 */
#include "game/turn_select.h"

#include <cstdio>
#include <vector>

#include "base/frame_wait.h"
#include "base/input.h"
#include "game/choice_command.h"
#include "game/choice_layout.h"
#include "game/debug_jump.h"
#include "game/fade_levels.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/image_by_name.h"
#include "game/menu_items.h"
#include "game/picture_commands.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "game/turn_layout.h"
#include "game/typed_holders.h"
#include "pixel/blt_params.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "scene/hover_tracker.h"
#include "scene/message_window.h"
#include "scene/node_message.h"
#include "scene/text_pane.h"
#include "script/variables.h"

namespace {

// Divides 255 evenly, into 17 steps, so a fade can land exactly on both ends.
constexpr int32_t kFadeStep = 15;
constexpr uint32_t kBannerHoldMs = 2000;
constexpr uint32_t kBannerGapMs = 500;
constexpr int kAdvanceOrSkip = 3;
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kTurnTextY = 284;
constexpr int32_t kTurnTextHeight = kChoiceFontSize;
constexpr int32_t kBytePitch = 16;
constexpr uint32_t kTurnTextColour = 0xFFFFFF;
const uint32_t kBannerMode = BltMode(BlitOp::Blend, 0, kBltSourceAlpha);

SurfaceHolder LoadPicture(const GameData& game, const std::string& name) {
  return SurfaceHolder(LoadImageByName(game.scriptArchive, name, false, true));
}

// The level is written straight into the sprite's parameters, so the change has to be marked by
// hand each time.
void SetLevel(CellSprite& sprite, int16_t level) {
  sprite.Params().level = level;
  sprite.MarkChanged(kChangeAppearance);
}

// The banner picture with the turn number under it, faded in, held and faded out.
void ShowBanner(const GameData& game, int32_t turn) {
  // Declared before the banner sprite so that it is destroyed after it; the sprite draws from this
  // surface.
  SurfaceHolder picture = LoadPicture(game, "turnbg");
  TypedNodeHolder<CellSprite> banner(new CellSprite(picture.Get(), nullptr, kBannerMode));
  // Set before the sprite joins the screen, so that no frame can show it at another level than the
  // fade's first.
  SetLevel(*banner.Get(), 0);
  MainScreen->AddChild(banner.Get());

  // TURN counts from 0 and the banner from 1: a value of 0 is shown as turn 1.
  const std::string text = TurnBannerText(turn + 1);
  // The pane is exactly as wide as its text, which lets SetPos below centre it: 8 bytes make 128
  // pixels, placed at (800 - 128) / 2 = 336.
  const int32_t width = kBytePitch * int32_t(text.size());
  TypedNodeHolder<TextPane> number(new TextPane(width, kTurnTextHeight));
  number->Clear(0);
  number->SetFont(kTurnTextHeight, 0, kChoiceFace);
  number->SetStyle(number->GetStyle() | kAntialiasedGlyphs);
  number->SetPen(0, 0);
  number->Print(nullptr, kTurnTextColour, 0, text, nullptr, nullptr, kKeepHeroNameCodes);
  number->Params().mode = kBannerMode;
  SetLevel(*number.Get(), 0);
  number->SetPos(float((kScreenWidth - width) / 2), float(kTurnTextY));
  MainScreen->AddChild(number.Get());

  auto fade = [&](int32_t from, int32_t to) {
    for (int16_t level : FadeLevels(from, to, kFadeStep)) {
      // Both sprites get the level before the one wait, so picture and number fade in step.
      SetLevel(*banner.Get(), level);
      SetLevel(*number.Get(), level);
      WaitFrame();
    }
  };
  fade(0, 255);
  WaitInputTimeout(kBannerHoldMs, kAdvanceOrSkip);
  fade(255, 0);
  // During this pause both sprites are still on the screen at level 0; their holders release them
  // on return.
  WaitInputTimeout(kBannerGapMs, kAdvanceOrSkip);
}

struct ButtonSprite {
  TurnButton layout;
  SurfaceHolder normal;
  SurfaceHolder hover;
  // Kept as the last member: members are destroyed in reverse order, so the sprite goes before the
  // two surfaces it switches between.
  TypedNodeHolder<CellSprite> sprite;
};

// The buttons over the selection screen until one is clicked; answers its number.
int32_t SelectButton(std::vector<ButtonSprite>& buttons) {
  std::vector<Rect> rects;
  // Built in the order of the buttons, so the index the tracker answers is valid for both vectors.
  for (const ButtonSprite& button : buttons) rects.push_back(button.layout.rect);
  HoverTracker tracker;
  tracker.Reset();
  int32_t lit = -1;
  for (;;) {
    WaitFrame();
    const int32_t item =
        tracker.Update(rects.data(), int32_t(rects.size()), InputState().pointerX, InputState().pointerY, nullptr);
    // Surfaces are swapped only when the pointer enters or leaves a button, the old one being
    // restored before the new one is lit. An item of -1 just restores.
    if (item != lit) {
      if (lit >= 0) buttons[size_t(lit)].sprite->SetSurface(buttons[size_t(lit)].normal.Get());
      if (item >= 0) buttons[size_t(item)].sprite->SetSurface(buttons[size_t(item)].hover.Get());
      lit = item;
    }
    // Clicks beside the buttons are ignored and there is no cancel, so the list must hold at least
    // one button for this loop to return.
    if (item >= 0 && (InputState().pressed & kInputLeftClick)) return buttons[size_t(item)].layout.number;
  }
}

int32_t RunSelectionScreen(const GameData& game) {
  SurfaceHolder screenPicture = LoadPicture(game, "select/selbg");
  TypedNodeHolder<CellSprite> screen(new CellSprite(screenPicture.Get(), nullptr, 0));
  MainScreen->AddChild(screen.Get());

  // Either variable of a pair is enough: A010 = 1 with the other three at 0 merges A with B and
  // leaves C and D separate.
  const bool mergeAB = GetIntValue("A010", 0) != 0 || GetIntValue("B010", 0) != 0;
  const bool mergeCD = GetIntValue("C010", 0) != 0 || GetIntValue("D010", 0) != 0;
  // Declared after the screen, the buttons go first.
  std::vector<ButtonSprite> buttons;
  for (const TurnButton& layout : TurnButtonLayout(mergeAB, mergeCD)) {
    ButtonSprite button{layout,
                        LoadPicture(game, std::string(layout.picture) + "_0"),
                        LoadPicture(game, std::string(layout.picture) + "_1"),
                        {}};
    // Created only now because it needs the loaded normal picture, the look of a button the
    // pointer is not over.
    button.sprite.Reset(new CellSprite(button.normal.Get(), nullptr, kBltSourceAlpha));
    button.sprite->SetPos(float(layout.rect.left), float(layout.rect.top));
    MainScreen->AddChild(button.sprite.Get());
    buttons.push_back(std::move(button));
  }
  return SelectButton(buttons);
}

// After the selection the story's picture is black until the next one is presented.
struct BlackBackgroundAfter {
  StoryDisplay& display;
  // Being a destructor, this also runs when an exception leaves the selection. It paints over the
  // surface itself, so Show, which undoes the Hide in RunTurnSelection, brings back black instead
  // of the old picture.
  ~BlackBackgroundAfter() {
    CellSprite* background = display.backgroundSprite;
    if (!background) return;
    if (Surface* surface = background->GetSurface()) surface->FillRect(nullptr, 0, 255);
    background->MarkChanged(kChangeAppearance);
    background->Show();
  }
};

}  // namespace

std::string TurnBannerText(int32_t turn) {
  char text[32];
  // The number is padded to two places, so turns 1 to 99 give texts of equal length and the banner
  // does not shift between turn 9 and turn 10.
  std::snprintf(text, sizeof(text), "ターン%2d", turn);
  return text;
}

ScriptCommand* RunTurnSelection(GuiCommand& command) {
  GuiScript& gui = *command.Gui();
  if (command.ArgCount() > 0) GetIntValue(command.ArgText(0), 0);
  EnableGameMenuItem(kMenuDebugWindow, true);
  if (!gui.replayMode) EnableGameMenuItem(kMenuSave, true);
  CancelSkipOnChoice(gui);

  gui.display.messageWindow->Hide();
  // Cleared together with hiding the window, so the flag agrees with what is on the screen.
  gui.messageShown = false;
  FadeToBlack(gui);
  gui.display.backgroundSprite->Hide();

  ShowBanner(gui.Game(), GetIntValue("TURN", 0));
  int32_t number;
  {
    // The inner block ends this guard's life right after the selection, so the background is black
    // before the branch below is evaluated.
    BlackBackgroundAfter blackAfter{gui.display};
    number = RunSelectionScreen(gui.Game());
  }

  EnableGameMenuItem(kMenuSave, false);
  EnableGameMenuItem(kMenuDebugWindow, false);
  // A pending debug jump takes precedence, and the number of the clicked button is then dropped.
  if (ScriptCommand* jump = TakeDebugJump(gui)) return jump;
  return command.Script()->EvalIvBranch(number);
}
