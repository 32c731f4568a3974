// The message command, the page wait with skip, auto mode and the window's buttons, the
// hide-window command and the scene flag.
#include <memory>
#include <optional>

#include "base/frame_wait.h"
#include "base/input.h"
#include "base/services.h"
#include "base/settings.h"
#include "game/back_log_screen.h"
#include "game/debug_jump.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/menu_items.h"
#include "game/picture_commands.h"
#include "game/quick_save.h"
#include "game/save_slot.h"
#include "game/sound_commands.h"
#include "game/story_state.h"
#include "game/system_screens.h"
#include "pixel/blt_params.h"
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
// The auto-mode wait polls this stream channel, and ClickWait stops it when the wait ends.
constexpr int kVoiceChannel = 3;
constexpr uint32_t kAntialiasStyle = 0x8000;
constexpr uint32_t kHideKeys = kInputRightClick | kInputEscape;
constexpr uint32_t kShiftKeys = kInputLeftShift | kInputRightShift;
constexpr uint32_t kAdvanceKeys = kInputLeftClick | kInputEnter;
constexpr uint32_t kBlinkMs = 200;
constexpr uint32_t kSkipPauseMs = 100;
constexpr uint32_t kNoticeMs = 2000;
constexpr int16_t kLit = 255;
constexpr int16_t kUnlit = 128;

// The voice name of a voice node, or nothing for "00" (a line without voice).
std::optional<std::string> VoiceOf(const ScriptCommand* node) {
  std::string_view name = node->ArgText(0);
  if (name == "00") return std::nullopt;
  return std::string(name);
}

// Takes the settings' font face, keeping the pane's size and line gap.
void ApplySettingsFont(GuiScript& gui, TextPane& pane) {
  // The line gap is y less x: from x 24 and y 30, SetFont gets 24 and 6. The change flag is
  // cleared last, so callers that test it do not apply the same face again.
  Point size;
  pane.GetFontSize(&size);
  pane.SetFont(size.x, size.y - size.x, SettingsBlock.fontName);
  gui.settingsChanged &= ~kSettingsChangedFont;
}

void SetButtonLevel(CellSprite* button, int16_t level) {
  button->Params().level = level;
  button->MarkChanged(kChangeAppearance);
}

// The skip button offers itself where skipping may go on past the following page.
bool SkipOffered(const GuiScript& gui, int32_t followingPage) {
  // With stopSkipAtUnread on, an unread following page hides the button, the same condition under
  // which NeedsClickWait ends skipping.
  return gui.Game().pageRead.IsRead(followingPage) || !SettingsBlock.stopSkipAtUnread;
}

void ShowIf(CellSprite* sprite, bool shown) {
  if (shown)
    sprite->Show();
  else
    sprite->Hide();
}

// Lets a unique_ptr end a node through Destroy instead of delete, also when an exception unwinds
// the wait.
struct NodeDestroy {
  void operator()(Node* node) const { node->Destroy(); }
};

// Whether the break waits for a click, after the skip and auto pauses.
bool NeedsClickWait(GuiScript& gui, int32_t followingPage) {
  // Skip is tested before auto mode, so while both are on skip decides. Each path that stops
  // skipping also clears skipMode, and PageBreak then draws the button unlit.
  if (gui.skipMode != SkipMode::Off) {
    // The page tested is the one after this break, not the one on screen: skipping halts on the
    // last read page, before unread text appears.
    if (SettingsBlock.stopSkipAtUnread && !gui.Game().pageRead.IsRead(followingPage)) {
      gui.skipMode = SkipMode::Off;
      return true;
    }
    if (gui.skipMode == SkipMode::Button) {
      // Button skip has no key to hold, so input during the 100 ms pause is what ends it.
      if (WaitInputTimeout(kSkipPauseMs, 3) != 0) {
        gui.skipMode = SkipMode::Off;
        return true;
      }
      return false;
    }
    // Shift skip lasts only while the key is held. A frame passes before the test; once the key is
    // up, this same break waits for a click.
    WaitFrame();
    if (InputState().held & kShiftKeys) {
      WaitInputTimeout(kSkipPauseMs, 0);
      return false;
    }
    gui.skipMode = SkipMode::Off;
    return true;
  }
  if (gui.autoMode) {
    // Auto mode lets the voice finish before its own pause starts.
    while (IsStreamPlaying(GetStreamChannelId(kVoiceChannel))) {
      WaitFrame();
      if (InputState().pressed & kInputLeftClick) {
        gui.autoMode = false;
        break;
      }
    }
    const int32_t autoSpeed = gui.Game().speeds.autoSpeed;
    // The pause is twice autoSpeed in milliseconds, so 1500 gives 3000; a speed of 0 gives 100
    // instead of no pause.
    uint32_t pause = autoSpeed == 0 ? 100u : 2u * uint32_t(autoSpeed);
    if (WaitInputTimeout(pause, 3) & kInputLeftClick) {
      gui.autoMode = false;
      return true;
    }
    return false;
  }
  return true;
}

// The current message again, at once, in the settings' new face.
void RedrawInNewFont(GuiScript& gui, TextPane& pane) {
  // Message adds its text to the back log before printing, so the last entry is the message on
  // screen. ApplySettingsFont also clears the flag; left set, it would make ClickWait redraw on
  // every frame.
  ApplySettingsFont(gui, pane);
  pane.Clear(0);
  pane.SetPen(0, 0);
  const auto& backLog = gui.Session().backLog;
  if (!backLog.empty())
    pane.Print(nullptr, pane.GetColor(), 0, backLog.back().text, nullptr, nullptr, kKeepHeroNameCodes);
}

// Acts on a click on a window button; answers whether the wait is over.
bool PressButton(GuiScript& gui, MessageWindow& window, int32_t item) {
  // The hit rectangles are tested whether or not a button is shown, so skip and quick save check
  // again here that they are available. A false answer keeps the page waiting; skip and auto
  // answer true and end this wait at once.
  switch (item) {
    case kButtonSkip:
      if (!window.buttons[kButtonSkip]->IsShown()) return false;
      gui.skipMode = SkipMode::Button;
      return true;
    case kButtonAuto: gui.autoMode = true; return true;
    case kButtonQuickSave:
      // A failed save says so too: the player must not believe the game was kept.
      if (!gui.replayMode)
        ShowNotice(gui.Game(), QuickSave(gui) ? "セーブしました" : "セーブできませんでした", kNoticeMs);
      return false;
    case kButtonQuickLoad:
      // Declining the question leaves the page waiting. Accepting only records the slot and posts
      // a request; the load does not happen in this function.
      if (!AskYesNo(gui.Game(), "ロードしてもよろしいですか？")) return false;
      // A quick save that cannot be loaded is told, and the page goes on waiting.
      if (int32_t slot = FindNewestQuickSave(); slot != -1 && CheckSlotLoadable(gui.Game(), slot + 1)) {
        gui.Game().requestedSlot = slot;
        PostMenuRequest(MenuRequest::LoadSlot);
      }
      return false;
    case kButtonBackLog:
      window.Hide();
      ShowBackLog(gui);
      window.Show();
      return false;
    default: return false;
  }
}

// Runs the wait frame by frame until a button, an advance key or Shift ends it. A ScriptException
// is held back so that the voice and the cursor are cleaned up first, then thrown again.
void ClickWait(GuiScript& gui, int32_t followingPage) {
  MessageWindow& window = *gui.display.messageWindow;
  const SpriteCell cell{24, 24, 0, 0, {752, 408, 776, 432}, 0};
  std::unique_ptr<CellSprite, NodeDestroy> cursor(new CellSprite(SystemImage, &cell, kBltSourceAlpha));
  cursor->SetPos(752, 160);
  window.AddChild(cursor.get());
  ShowIf(window.buttons[kButtonSkip], SkipOffered(gui, followingPage));
  ShowIf(window.buttons[kButtonQuickSave], !gui.replayMode);

  HoverTracker hover;
  hover.Reset();
  int blink = 0;
  TimeCounter counter;
  counter.Start();
  int32_t lit = -1;
  std::optional<ScriptException> held;
  // Both handlers and the normal exit clear this again, so it is true only while the loop runs.
  gui.pageWaiting = true;
  try {
    for (bool done = false; !done;) {
      WaitFrame();
      if (counter.Elapsed(kBlinkMs)) {
        counter.Start();
        // The cursor is hidden at the first 200 ms tick and shown at the next, a cycle of about
        // 400 ms.
        ShowIf(cursor.get(), blink != 0);
        blink = (blink + 1) % 2;
      }
      if (gui.settingsChanged & kSettingsChangedStopSkip) {
        ShowIf(window.buttons[kButtonSkip], SkipOffered(gui, followingPage));
        gui.settingsChanged &= ~kSettingsChangedStopSkip;
      }
      int32_t item = hover.Update(window.hitRects.data(), kMessageWindowButtons, InputState().pointerX,
                                  InputState().pointerY, nullptr);
      // Levels change only when the pointer moves to another item; -1 means none, hence the tests
      // before indexing.
      if (item != lit) {
        if (lit >= 0) SetButtonLevel(window.buttons[size_t(lit)], kUnlit);
        if (item >= 0) SetButtonLevel(window.buttons[size_t(item)], kLit);
        lit = item;
      }
      uint32_t pressed = InputState().pressed;
      if (item != -1 && (pressed & kInputLeftClick)) {
        done = PressButton(gui, window, item);
        // Skips the key handling below: the left click is also an advance key and would turn the
        // page even after a button that keeps it waiting.
        continue;
      }
      if (pressed & kHideKeys) {
        window.Hide();
        WaitFrame();
        // Replaces the keys of this frame, so what ended the hidden state decides below whether
        // the page also turns.
        pressed = WaitClickRelease();
        window.Show();
      }
      if (InputState().held & kShiftKeys) {
        gui.skipMode = SkipMode::Shift;
        done = true;
      } else if (pressed & kAdvanceKeys) {
        done = true;
      } else if (gui.settingsChanged & kSettingsChangedFont) {
        // Reached only when the page stays. If it turns first, the flag remains set and the next
        // Message applies the face.
        RedrawInNewFont(gui, *window.Pane());
      }
    }
  } catch (const ScriptException& e) {
    held = e;
  } catch (...) {
    gui.pageWaiting = false;
    throw;
  }
  gui.pageWaiting = false;
  StopStream(GetStreamChannelId(kVoiceChannel));
  WaitFrame();
  cursor.reset();
  if (held) throw *held;
}
}  // namespace

ScriptCommand* GuiCommand::Message() {
  GuiScript& gui = *Gui();
  MessageWindow& window = *gui.display.messageWindow;
  // A composed picture still waiting is put on screen before the window opens and the text starts.
  PlayScreenTransition(gui);
  if (!window.IsShown()) window.Open();
  PlayAdjacentVoices(gui, *this);

  TextPane& pane = *window.Pane();
  pane.Clear(0);
  WaitFrame();
  pane.SetPen(0, 0);
  pane.autoAdvanceTime = gui.Game().speeds.autoSpeed;
  const uint32_t colour = pane.GetColor();

  const std::string text = ExpandHeroNames(ArgText(0));
  BackLogEntry entry{text, std::nullopt};
  const ScriptCommand* previous = PreviousCommand();
  const ScriptCommand* next = NextCommand();
  // The preceding voice node wins. If its name is "00" the entry has no voice, and the following
  // node is not consulted.
  if (previous && previous->type == CMD_VOI)
    entry.voice = VoiceOf(previous);
  else if (next && next->type == CMD_VOI)
    entry.voice = VoiceOf(next);
  gui.Session().AddBackLogEntry(std::move(entry));

  if (gui.settingsChanged & kSettingsChangedFont) ApplySettingsFont(gui, pane);
  pane.SetStyle(pane.GetStyle() | kAntialiasStyle);

  std::optional<ScriptRequest> held;
  if (gui.skipMode != SkipMode::Off) {
    pane.Print(this, colour, 0, text, nullptr, nullptr, kKeepHeroNameCodes);
  } else {
    for (;;) {
      // Without this reset, a reprint request from the previous pass would still be held after a
      // complete printing and the loop would never end.
      held.reset();
      auto tokens = std::make_unique<MessageTokenArray>();
      ParseMessageText(this, *tokens, text, kKeepHeroNameCodes);
      pane.callback = nullptr;
      pane.callbackData = nullptr;
      pane.delay = 0;
      pane.SetColor(colour);
      // messageSpeed is a percentage of the base delay: base 40 at speed 50 gives 20, and speed 0
      // prints without delay.
      pane.delay = window.baseCharDelay * gui.Game().speeds.messageSpeed / 100;
      pane.callback = AbortOnFontChange;
      pane.callbackData = &gui.settingsChanged;
      pane.delayEnabled = 1;
      try {
        pane.RunTokens(this, tokens->data());
      } catch (const ScriptException& e) {
        held = e.code;
      }
      // An empty held also differs from ReprintMessage, so a completed printing leaves here, as
      // does every other request.
      if (held != ScriptRequest::ReprintMessage) break;
      // The face changed while printing: the whole message again in the new face.
      pane.Clear(0);
      pane.SetPen(0, 0);
      ApplySettingsFont(gui, pane);
    }
  }
  // Set before the held request is thrown, so an interrupted message still counts as shown.
  gui.messageShown = true;
  if (held) throw ScriptException{*held};
  return NextCommand();
}

ScriptCommand* GuiCommand::PageBreak() {
  GuiScript& gui = *Gui();
  // Outside a replay this command does nothing here; in a replay it waits like a page and then
  // ends the script by answering null.
  if (type == CMD_SED && !gui.replayMode) return NextCommand();
  if (type == CMD_PAGE) gui.Game().pageRead.SetRead(gui.currentPage);
  EnableGameMenuItem(kMenuDebugWindow, true);
  if (!gui.replayMode) EnableGameMenuItem(kMenuSave, true);

  if (gui.messageShown) {
    MessageWindow& window = *gui.display.messageWindow;
    // Runs before the button levels are set because it may switch skip or auto mode off. Without a
    // shown message there is no wait at all.
    const bool wait = NeedsClickWait(gui, page);
    SetButtonLevel(window.buttons[kButtonSkip], gui.skipMode != SkipMode::Off ? kLit : kUnlit);
    SetButtonLevel(window.buttons[kButtonAuto], gui.autoMode ? kLit : kUnlit);
    if (wait) ClickWait(gui, page);
    window.Pane()->Clear(0);
    WaitFrame();
    gui.messageShown = false;
  }

  EnableGameMenuItem(kMenuSave, false);
  EnableGameMenuItem(kMenuDebugWindow, false);
  SnapshotVariables();
  if (type == CMD_SED) return nullptr;
  // Changed only after the wait: until then currentPage is the page being read, the one marked as
  // read above.
  gui.currentPage = page;
  gui.Session().KeepPageStartBackLog();

  // A pending debug jump replaces the next command, after the new page's state has been recorded.
  if (ScriptCommand* jump = TakeDebugJump(gui)) return jump;
  return NextCommand();
}

ScriptCommand* GuiCommand::HideWindow() {
  GuiScript& gui = *Gui();
  MessageWindow* window = gui.display.messageWindow;
  if (window && window->IsShown()) window->Close();
  // With the message gone, the next page break passes without waiting for a click.
  gui.messageShown = false;
  return NextCommand();
}

ScriptCommand* GuiCommand::SceneFlag() {
  if (GuiScript* script = Gui()) script->Session().AddSceneFlag(ArgText(0));
  return NextCommand();
}
