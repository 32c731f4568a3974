/*
 * Gathers a run of consecutive choice commands into one box and waits, frame by frame, until an
 * option is clicked. RunChoice first lays out the options, then ends skip or auto mode where the
 * setting asks for it, shows the message window and builds the box and its text pane. Its loop
 * turns the pointer into an option index, which after teardown picks the label to go to. Argument
 * 0 of a command is that label, argument 1 the text shown.
 */
#include "game/choice_command.h"

#include <array>
#include <string_view>

#include "base/frame_wait.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/choice_layout.h"
#include "game/debug_jump.h"
#include "game/gui_script.h"
#include "game/menu_items.h"
#include "game/picture_commands.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "game/typed_holders.h"
#include "pixel/blt_params.h"
#include "scene/cell_sprite.h"
#include "scene/hover_tracker.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/node_message.h"
#include "scene/text_pane.h"
#include "scene/widget_resources.h"
#include "script/interpreter.h"

namespace {

constexpr int16_t kUnlitButton = 128;
constexpr int16_t kBoxLevel = 128;
constexpr uint32_t kOptionColour = 0xFFFFFF;
constexpr uint32_t kHoverColour = 0xFF0000;

void Unlight(const GuiScript& gui, int button) {
  if (!gui.display.messageWindow) return;
  CellSprite* sprite = gui.display.messageWindow->buttons[size_t(button)];
  if (!sprite) return;
  sprite->Params().level = kUnlitButton;
  sprite->MarkChanged(kChangeAppearance);
}

struct Option {
  const ScriptCommand* node;
  ChoiceOption layout;
};

// Clears the option's row and prints it again in the colour.
void PaintOption(TextPane& pane, const Option& option, uint32_t colour) {
  const ChoiceOption& at = option.layout;
  // Clears just the text's 32 pixels of height; rows are 42 apart, so the neighbours stay. Without
  // this, antialiased edges of the old colour could show around the new glyphs.
  pane.FillRectXYWH(at.x, at.y, at.width, kChoiceFontSize, 0, 0);
  pane.SetPen(at.x, at.y);
  pane.Print(option.node, colour, 0, option.node->ArgText(1), nullptr, nullptr);
}

}  // namespace

void CancelSkipOnChoice(GuiScript& gui) {
  if (!SettingsBlock.cancelSkipOnChoice) return;
  // One call ends one mode: with both on, skip goes and auto stays.
  if (gui.skipMode != SkipMode::Off) {
    gui.skipMode = SkipMode::Off;
    Unlight(gui, kButtonSkip);
  } else if (gui.autoMode) {
    gui.autoMode = false;
    Unlight(gui, kButtonAuto);
  }
}

ScriptCommand* RunChoice(GuiCommand& command) {
  GuiScript& gui = *command.Gui();
  std::array<Option, kMaxChoiceOptions> options{};
  int32_t count = 0;
  for (const ScriptCommand* node = &command; node && node->type == CMD_SEL; node = node->NextCommand()) {
    // Tested before the write because the array has exactly three slots; a fourth command fails
    // here, before the screen has been touched.
    if (count == kMaxChoiceOptions) ThrowScriptError2(command.line, "選択肢が多すぎます。");
    // The count so far is the row: a second option of 10 bytes is 160 wide, drawn at (280, 42) in
    // the pane and hit from (192, 190) to (608, 230) on the screen.
    options[size_t(count)] = {node, ChoiceOptionLayout(node->ArgText(1).size(), count)};
    ++count;
  }

  CancelSkipOnChoice(gui);
  gui.display.messageWindow->Show();
  PlayScreenTransition(gui);
  EnableGameMenuItem(kMenuDebugWindow, true);
  if (!gui.replayMode) EnableGameMenuItem(kMenuSave, true);

  // The sprite is given this local's address, so the cell is declared before the box and outlives
  // it.
  const SpriteCell cell = ChoiceBoxCell(count);
  TypedNodeHolder<CellSprite> box(new CellSprite(SystemImage, &cell, BltMode(BlitOp::Blend, 0, kBltSourceAlpha)));
  box->Params().level = kBoxLevel;
  box->SetPos(kChoiceBoxX, kChoiceBoxY);
  gui.display.TopLayer()->AddChild(box.Get());

  TypedNodeHolder<TextPane> pane(new TextPane(kChoicePaneWidth, kChoicePaneHeight));
  pane->SetPos(kChoicePaneX, kChoicePaneY);
  pane->SetFont(kChoiceFontSize, 0, kChoiceFace);
  pane->SetStyle(pane->GetStyle() | kAntialiasedGlyphs);
  gui.display.TopLayer()->AddChild(pane.Get());

  std::array<Rect, kMaxChoiceOptions> hits{};
  for (int32_t i = 0; i < count; ++i) {
    hits[size_t(i)] = options[size_t(i)].layout.hit;
    pane->SetPen(options[size_t(i)].layout.x, options[size_t(i)].layout.y);
    pane->Print(options[size_t(i)].node, kOptionColour, 0, options[size_t(i)].node->ArgText(1), nullptr, nullptr);
  }

  HoverTracker hover;
  hover.Reset();
  int32_t lit = -1, chosen = -1;
  while (chosen < 0) {
    WaitFrame();
    const int32_t item = hover.Update(hits.data(), count, InputState().pointerX, InputState().pointerY, nullptr);
    // Repaints only when the pointer moves onto, off or between options; a negative item means
    // none.
    if (item != lit) {
      if (lit >= 0) PaintOption(*pane.Get(), options[size_t(lit)], kOptionColour);
      if (item >= 0) PaintOption(*pane.Get(), options[size_t(item)], kHoverColour);
      lit = item;
    }
    if (item >= 0 && (InputState().pressed & kInputLeftClick)) chosen = item;
  }

  pane.Reset();
  box.Reset();
  EnableGameMenuItem(kMenuSave, false);
  EnableGameMenuItem(kMenuDebugWindow, false);
  // Asked for once the box is gone and the menu items are off; a jump found here wins over the
  // clicked option.
  if (ScriptCommand* jump = TakeDebugJump(gui)) return jump;
  return LabelTarget(*command.Script(), options[size_t(chosen)].node->ArgText(0));
}
