// The message command, the page wait with skip, auto mode and the window's buttons, the
// hide-window command and the scene flag.
#include <memory>
#include <optional>

#include "base/command_line.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "base/services.h"
#include "base/settings.h"
#include "game/debug_jump.h"
#include "game/gui_script.h"
#include "game/menu_items.h"
#include "game/picture_commands.h"
#include "game/quick_save.h"
#include "game/sound_commands.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "game/text_speed.h"
#include "scene/cell_sprite.h"
#include "scene/hover_tracker.h"
#include "scene/message_token.h"
#include "scene/message_window.h"
#include "scene/node_message.h"
#include "scene/text_pane.h"
#include "scene/widget_resources.h"
#include "script/variables.h"
#include "sound/sound_system.h"
#include "surface/surface.h"

namespace {
constexpr int kVoiceChannel = 3;
constexpr uint32_t kAntialiasStyle = 0x8000;
constexpr uint32_t kHideKeys = kInputRightClick | kInputEscape;
constexpr uint32_t kShiftKeys = kInputLeftShift | kInputRightShift;
constexpr uint32_t kAdvanceKeys = kInputLeftClick | kInputEnter;
constexpr uint32_t kBlinkMs = 200;
constexpr uint32_t kSkipPauseMs = 100;
constexpr int16_t kLit = 255;
constexpr int16_t kUnlit = 128;

// The voice name of a voice node, or nothing for "00" (a line without voice).
std::optional<std::string> VoiceOf(const ScriptCommand* node) {
  std::string_view name = node->ArgText(0);
  if (name == "00") return std::nullopt;
  return std::string(name);
}

// Takes the settings' font face, keeping the pane's size and line gap.
void ApplySettingsFont(TextPane& pane) {
  Point size;
  pane.GetFontSize(&size);
  pane.SetFont(size.x, size.y - size.x, SettingsBlock.fontName);
  SettingsChanged &= ~kSettingsChangedFont;
}

void SetButtonLevel(CellSprite* button, int16_t level) {
  button->Params().level = level;
  button->MarkChanged(kChangeAppearance);
}

// The skip button offers itself where skipping may go on past the following page.
bool SkipOffered(int32_t followingPage) { return IsPageRead(followingPage) || !SettingsBlock.stopSkipAtUnread; }

void ShowIf(CellSprite* sprite, bool shown) {
  if (shown)
    sprite->Show();
  else
    sprite->Hide();
}

struct NodeDestroy {
  void operator()(Node* node) const { node->Destroy(); }
};

// Whether the break waits for a click, after the skip and auto pauses.
bool NeedsClickWait(int32_t followingPage) {
  if (SkipMode != 0) {
    if (SettingsBlock.stopSkipAtUnread && !IsPageRead(followingPage)) {
      SkipMode = 0;
      return true;
    }
    if (SkipMode == 1) {
      if (WaitInputTimeout(kSkipPauseMs, 3) != 0) {
        SkipMode = 0;
        return true;
      }
      return false;
    }
    WaitFrame();
    if (InputState.held & kShiftKeys) {
      WaitInputTimeout(kSkipPauseMs, 0);
      return false;
    }
    SkipMode = 0;
    return true;
  }
  if (AutoMode) {
    while (IsStreamPlaying(GetStreamChannelId(kVoiceChannel))) {
      WaitFrame();
      if (InputState.pressed & kInputLeftClick) {
        AutoMode = 0;
        break;
      }
    }
    uint32_t pause = AutoSpeed == 0 ? 100u : 2u * uint32_t(AutoSpeed);
    if (WaitInputTimeout(pause, 3) & kInputLeftClick) {
      AutoMode = 0;
      return true;
    }
    return false;
  }
  return true;
}

// The current message again, at once, in the settings' new face.
void RedrawInNewFont(TextPane& pane) {
  ApplySettingsFont(pane);
  pane.Clear(0);
  pane.SetPen(0, 0);
  if (!BackLog.empty())
    pane.Print(nullptr, pane.GetColor(), 0, BackLog.back().text, nullptr, nullptr, kKeepHeroNameCodes);
}

// Acts on a click on a window button; answers whether the wait is over.
bool PressButton(MessageWindow& window, int32_t item) {
  switch (item) {
    case kButtonSkip:
      if (!window.buttons[kButtonSkip]->IsShown()) return false;
      SkipMode = 1;
      return true;
    case kButtonAuto: AutoMode = 1; return true;
    case kButtonQuickSave:
      // The "saved" notice comes with the notice screen.
      if (!ReplayMode) QuickSave();
      return false;
    case kButtonQuickLoad:
      // Asked without confirmation until the yes/no box exists.
      if (int32_t slot = FindNewestQuickSave(); slot != -1) {
        RequestedSlot = slot;
        MenuRequest = 2;
      }
      return false;
    default:
      // The back log arrives with its screen.
      return false;
  }
}

void ClickWait(int32_t followingPage) {
  MessageWindow& window = *MainMessageWindow;
  const SpriteCell cell{24, 24, 0, 0, {752, 408, 776, 432}, 0};
  std::unique_ptr<CellSprite, NodeDestroy> cursor(new CellSprite(SystemImage, &cell, 0x10000));
  cursor->SetPos(752, 160);
  window.AddChild(cursor.get());
  ShowIf(window.buttons[kButtonSkip], SkipOffered(followingPage));
  ShowIf(window.buttons[kButtonQuickSave], !ReplayMode);

  HoverTracker hover;
  hover.Reset();
  int blink = 0;
  TimeCounter counter;
  counter.Start();
  int32_t lit = -1;
  std::optional<ScriptException> held;
  PageWaiting = 1;
  try {
    for (bool done = false; !done;) {
      WaitFrame();
      if (counter.Elapsed(kBlinkMs)) {
        counter.Start();
        ShowIf(cursor.get(), blink != 0);
        blink = (blink + 1) % 2;
      }
      if (SettingsChanged & kSettingsChangedStopSkip) {
        ShowIf(window.buttons[kButtonSkip], SkipOffered(followingPage));
        SettingsChanged &= ~kSettingsChangedStopSkip;
      }
      int32_t item = hover.Update(window.hitRects.data(), kMessageWindowButtons, InputState.pointerX,
                                  InputState.pointerY, nullptr);
      if (item != lit) {
        if (lit >= 0) SetButtonLevel(window.buttons[size_t(lit)], kUnlit);
        if (item >= 0) SetButtonLevel(window.buttons[size_t(item)], kLit);
        lit = item;
      }
      uint32_t pressed = InputState.pressed;
      if (item != -1 && (pressed & kInputLeftClick)) {
        done = PressButton(window, item);
        continue;
      }
      if (pressed & kHideKeys) {
        window.Hide();
        WaitFrame();
        pressed = WaitClickRelease();
        window.Show();
      }
      if (InputState.held & kShiftKeys) {
        SkipMode = 2;
        done = true;
      } else if (pressed & kAdvanceKeys) {
        done = true;
      } else if (SettingsChanged & kSettingsChangedFont) {
        RedrawInNewFont(*window.Pane());
      }
    }
  } catch (const ScriptException& e) {
    held = e;
  } catch (...) {
    PageWaiting = 0;
    throw;
  }
  PageWaiting = 0;
  StopStream(GetStreamChannelId(kVoiceChannel));
  WaitFrame();
  cursor.reset();
  if (held) throw *held;
}
}  // namespace

ScriptCommand* GuiCommand::Message() {
  MessageWindow& window = *MainMessageWindow;
  PlayScreenTransition();
  if (!window.IsShown()) window.Open();
  PlayAdjacentVoices(*this);

  TextPane& pane = *window.Pane();
  pane.Clear(0);
  WaitFrame();
  pane.SetPen(0, 0);
  pane.autoAdvanceTime = AutoSpeed;
  const uint32_t colour = pane.GetColor();

  const std::string text = ExpandHeroNames(ArgText(0));
  BackLogEntry entry{text, std::nullopt};
  const ScriptCommand* previous = PreviousCommand();
  const ScriptCommand* next = NextCommand();
  if (previous && previous->type == CMD_VOI)
    entry.voice = VoiceOf(previous);
  else if (next && next->type == CMD_VOI)
    entry.voice = VoiceOf(next);
  AddBackLogEntry(std::move(entry));

  if (SettingsChanged & kSettingsChangedFont) ApplySettingsFont(pane);
  pane.SetStyle(pane.GetStyle() | kAntialiasStyle);

  std::optional<int32_t> held;
  if (SkipMode != 0) {
    pane.Print(this, colour, 0, text, nullptr, nullptr, kKeepHeroNameCodes);
  } else {
    for (;;) {
      held.reset();
      auto tokens = std::make_unique<MessageTokenArray>();
      ParseMessageText(this, *tokens, text, kKeepHeroNameCodes);
      pane.callback = nullptr;
      pane.callbackData = nullptr;
      pane.delay = 0;
      pane.SetColor(colour);
      pane.delay = window.baseCharDelay * MessageSpeed / 100;
      pane.callback = AbortOnFontChange;
      pane.delayEnabled = 1;
      try {
        pane.RunTokens(this, tokens->data());
      } catch (const ScriptException& e) {
        held = e.code;
      }
      if (held != 3) break;
      // The face changed while printing: the whole message again in the new face.
      pane.Clear(0);
      pane.SetPen(0, 0);
      ApplySettingsFont(pane);
    }
  }
  MessageShown = 1;
  if (held) throw ScriptException{*held};
  return NextCommand();
}

ScriptCommand* GuiCommand::PageBreak() {
  if (type == CMD_SED && !ReplayMode) return NextCommand();
  if (type == CMD_PAGE) SetPageRead(CurrentPage);
  EnableGameMenuItem(kMenuDebugWindow, true);
  if (!ReplayMode) EnableGameMenuItem(kMenuSave, true);

  if (MessageShown) {
    MessageWindow& window = *MainMessageWindow;
    const bool wait = NeedsClickWait(page);
    SetButtonLevel(window.buttons[kButtonSkip], SkipMode != 0 ? kLit : kUnlit);
    SetButtonLevel(window.buttons[kButtonAuto], AutoMode != 0 ? kLit : kUnlit);
    if (wait) ClickWait(page);
    window.Pane()->Clear(0);
    WaitFrame();
    MessageShown = 0;
  }

  EnableGameMenuItem(kMenuSave, false);
  EnableGameMenuItem(kMenuDebugWindow, false);
  SnapshotVariables();
  if (type == CMD_SED) return nullptr;
  CurrentPage = page;

  if (ScriptCommand* jump = TakeDebugJump(Gui())) return jump;
  return NextCommand();
}

ScriptCommand* GuiCommand::HideWindow() {
  if (MainMessageWindow && MainMessageWindow->IsShown()) MainMessageWindow->Close();
  MessageShown = 0;
  return NextCommand();
}

ScriptCommand* GuiCommand::SceneFlag() {
  if (GuiScript* script = Gui()) script->AddSceneFlag(ArgText(0));
  return NextCommand();
}
