#include "game/picture_commands.h"

#include <cstdint>
#include <cstring>

#include "base/debug.h"
#include "base/error.h"
#include "base/frame_wait.h"
#include "base/settings.h"
#include "game/fade_levels.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/image_by_name.h"
#include "game/picture_codes.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "game/typed_holders.h"
#include "pixel/blt_params.h"
#include "platform/sjis.h"
#include "scene/cell_sprite.h"
#include "scene/layer.h"
#include "scene/node_message.h"
#include "script/text_script.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int16_t kFullLevel = 255;
const uint32_t kBlendMode = BltMode(BlitOp::Blend);

// Draws one picture of the script archive onto the composition surface, honouring its
// transparency.
void DrawPicture(GuiScript& gui, const std::string& name, int32_t x) {
  // Not optional, so a missing picture throws; a found one goes to the seen-image list. The holder
  // releases the surface after the blit.
  SurfaceHolder picture(LoadImageByName(gui.Game().scriptArchive, name, false, true));
  BltParams params;
  params.mode = kBltSourceAlpha;
  gui.display.compositionSurface->Blt(x, 0, picture.Get(), nullptr, nullptr, &params);
}

void SetLevel(CellSprite& sprite, uint32_t mode, int16_t level) {
  sprite.Params().mode = mode;
  sprite.Params().level = level;
  sprite.MarkChanged(kChangeAppearance);
}

// A sprite of the whole composition surface over the background sprite, for the time of a fade.
TypedNodeHolder<CellSprite> FadeSprite(StoryDisplay& display) {
  TypedNodeHolder<CellSprite> sprite(new CellSprite(display.compositionSurface, nullptr, kBlendMode));
  // Starts at level 0, so adding the sprite changes nothing on screen until FadeIn raises it.
  sprite->Params().level = 0;
  display.sceneLayers[0]->AddChild(sprite.Get());
  return sprite;
}

// Raises the fade sprite's level frame by frame until a frame at full level was drawn.
void FadeIn(CellSprite& sprite, int32_t step) {
  for (int16_t level : FadeLevels(0, kFullLevel, step)) {
    SetLevel(sprite, kBlendMode, level);
    WaitFrame();
  }
}

// Draws a backdrop kept in a character picture's block: white, or every picture of its background
// code. False, with the surface untouched, when a picture is missing or does not load.
bool ComposeBackdrop(GuiScript& gui, std::string_view code) {
  StoryDisplay& display = gui.display;
  if (!IsBackdropCode(code)) return false;
  if (SjisEqualNoCase(code, kWhiteBackdrop)) {
    display.compositionSurface->FillRect(nullptr, kWhite, 255);
    display.compositionBackdrop = kWhiteBackdrop;
    return true;
  }
  std::vector<SurfaceHolder> pictures;
  try {
    for (const std::string& name : BackgroundPictureNames(code)) {
      pictures.emplace_back(LoadImageByName(gui.Game().scriptArchive, name, true, true));
      if (!pictures.back().Get()) return false;
    }
  } catch (const ExceptionHandle&) {
    return false;
  }
  BltParams params;
  params.mode = kBltSourceAlpha;
  for (const SurfaceHolder& picture : pictures)
    display.compositionSurface->Blt(0, 0, picture.Get(), nullptr, nullptr, &params);
  display.compositionBackdrop = code;
  return true;
}

void RefuseShortCode(const GuiCommand& command, std::string_view code) {
  // The code is a view without a promised NUL, so its length is passed along with it.
  if (!IsPictureCode(code))
    ThrowScriptError2(command.line, "画像の指定が短すぎます。[%.*s]", static_cast<int>(code.size()), code.data());
}

// Black or white: a fade unless pictures show at once.
void PlainScreen(GuiScript& gui, bool white) {
  if (!PicturesShowAtOnce(gui)) {
    white ? FadeToWhite(gui) : FadeToBlack(gui);
  } else {
    ShowPlainPicture(gui, white ? kWhite : kBlack);
  }
  // Written only after the picture is up: a request that unwinds out of the fade leaves the former
  // state recorded.
  ScreenState& state = gui.Session().screenState;
  state[kStateBackground].kind = KindCode(white ? BackgroundKind::White : BackgroundKind::Black);
  state[kStateSecondCharacter].kind = 0;
}

}  // namespace

bool PicturesShowAtOnce(const GuiScript& gui) {
  return SettingsBlock.fastGraphics == 1 || gui.skipMode != SkipMode::Off;
}

void ComposeBackground(GuiScript& gui, std::string_view code) {
  for (const std::string& name : BackgroundPictureNames(code)) DrawPicture(gui, name, 0);
  gui.display.compositionBackdrop = BackdropOfBackground(code);
}

void ComposeCharacter(GuiScript& gui, std::string_view code, int commandType) {
  const GameData& game = gui.Game();
  const auto& table = commandType == CMD_CHR ? game.characterXTable : game.secondCharacterXTable;
  for (const PicturePlacement& picture : CharacterPictures(code, table)) DrawPicture(gui, picture.name, picture.x);
  // An event picture covers the whole picture: later characters stand on it.
  if (std::string event = EventPictureName(code); !event.empty())
    gui.display.compositionBackdrop = IsBackdropCode(event) ? std::move(event) : std::string();
}

void PutPlainPicture(GuiScript& gui, uint32_t colour) {
  gui.display.compositionSurface->FillRect(nullptr, colour, 255);
  gui.display.compositionBackdrop = colour == kWhite ? kWhiteBackdrop : std::string_view();
  gui.display.PresentCompositionNow();
  gui.pendingPicture |= kPictureShown;
}

void ShowPlainPicture(GuiScript& gui, uint32_t colour) {
  PutPlainPicture(gui, colour);
  WaitFrame();
}

void PlayScreenTransition(GuiScript& gui) {
  StoryDisplay& display = gui.display;
  // A lone kPictureShown is left standing here, to be used when a composed picture follows.
  if (!(gui.pendingPicture & kPictureWaiting)) return;
  if (PicturesShowAtOnce(gui)) {
    display.PresentCompositionNow();
    display.backgroundSprite->Show();
    WaitFrame();
    gui.pendingPicture = 0;
    return;
  }
  // After BLACK and then a picture both flags are set, giving the slow step. A picture following a
  // finished transition has only kPictureWaiting, because the flags were zeroed, and gets the
  // quick one.
  const int32_t step = (gui.pendingPicture & kPictureShown) ? kSlowFadeStep : kQuickFadeStep;
  TypedNodeHolder<CellSprite> fade = FadeSprite(display);
  try {
    FadeIn(*fade.Get(), step);
  } catch (const ScriptException&) {
    // The picture is put up whole before the request unwinds; the flags stay for a restart.
    display.PresentCompositionNow();
    display.backgroundSprite->Show();
    throw;
  }
  // The finished picture is put up before the fade sprite goes, and no frame is drawn in between,
  // so the old picture does not flash up.
  display.PresentCompositionNow();
  display.backgroundSprite->Show();
  fade.Reset();
  WaitFrame();
  gui.pendingPicture = 0;
}

void FadeToBlack(GuiScript& gui) {
  StoryDisplay& display = gui.display;
  gui.pendingPicture |= kPictureShown;
  // Blended over the black cleared screen, the old picture darkens level by level.
  for (int16_t level : FadeLevels(kFullLevel, 0, kSlowFadeStep)) {
    SetLevel(*display.backgroundSprite, kBlendMode, level);
    WaitFrame();
  }
  display.compositionSurface->FillRect(nullptr, kBlack, 255);
  display.compositionBackdrop.clear();
  display.PresentCompositionNow();
  WaitFrame();
}

void FadeToWhite(GuiScript& gui) {
  StoryDisplay& display = gui.display;
  gui.pendingPicture |= kPictureShown;
  display.compositionSurface->FillRect(nullptr, kWhite, 255);
  display.compositionBackdrop = kWhiteBackdrop;
  {
    TypedNodeHolder<CellSprite> fade = FadeSprite(display);
    FadeIn(*fade.Get(), kSlowFadeStep);
  }
  display.PresentCompositionNow();
  WaitFrame();
}

void RestoreScreenPicture(GuiScript& gui) {
  ScreenState& state = gui.Session().screenState;
  ScreenStateBlock& background = state[kStateBackground];
  switch (BackgroundKind(background.kind)) {
    case BackgroundKind::Black: PutPlainPicture(gui, kBlack); break;
    case BackgroundKind::White: PutPlainPicture(gui, kWhite); break;
    case BackgroundKind::Composed:
      gui.pendingPicture |= kPictureWaiting;
      ComposeBackground(gui, background.name);
      break;
    case BackgroundKind::Character:
      gui.pendingPicture |= kPictureWaiting;
      if (const std::string_view backdrop = background.Backdrop();
          !backdrop.empty() && !ComposeBackdrop(gui, backdrop)) {
        // Drawn over black, as a block without a backdrop; the block then says so.
        DebugPrintf("RestoreScreenPicture: backdrop '%.*s' not shown\n", int(backdrop.size()), backdrop.data());
        background.SetBackdrop({});
      }
      ComposeCharacter(gui, background.Name(), CMD_CHR);
      break;
    default: break;
  }
  const ScreenStateBlock& second = state[kStateSecondCharacter];
  if (second.kind != 0) {
    gui.pendingPicture |= kPictureWaiting;
    ComposeCharacter(gui, second.Name(), CMD_CHL);
  }
}

bool HasShortPictureCode(int index, const ScreenStateBlock& block) {
  const bool composed =
      block.kind == KindCode(BackgroundKind::Composed) || block.kind == KindCode(BackgroundKind::Character);
  const bool namesPicture =
      (index == kStateBackground && composed) || (index == kStateSecondCharacter && block.kind != 0);
  return namesPicture && !IsPictureCode(block.Name());
}

ScreenStateBlock StoredScreenState(int index, const ScreenStateBlock& block) {
  ScreenStateBlock stored = block;
  stored.name[sizeof stored.name - 1] = 0;  // the name keeps a NUL at the field's end
  const std::string_view backdrop = stored.Backdrop();
  const bool keeps =
      index == kStateBackground && block.kind == KindCode(BackgroundKind::Character) && IsBackdropCode(backdrop);
  stored.SetBackdrop(keeps ? backdrop : std::string_view());
  return stored;
}

ScriptCommand* RunBackgroundCommand(GuiCommand& command) {
  GuiScript& gui = *command.Gui();
  StorySession& session = gui.Session();
  const std::string_view code = command.ArgText(0);
  // Must come before the length check: both words have five characters and would be refused as
  // codes shorter than seven.
  if (SjisEqualNoCase(code, "BLACK") || SjisEqualNoCase(code, "WHITE")) {
    PlainScreen(gui, SjisEqualNoCase(code, "WHITE"));
    return command.NextCommand();
  }
  RefuseShortCode(command, code);
  // The code has passed the check by now, so a refused one leaves the screen state untouched.
  session.SetScreenState(kStateBackground, KindCode(BackgroundKind::Composed), code, command.line);
  // A new background covers the whole composition, so a second character recorded earlier must not
  // come back on a restore.
  session.screenState[kStateSecondCharacter].kind = 0;
  NoteSeenBackground(session.seenBackgroundCodes, code);
  ComposeBackground(gui, code);
  gui.pendingPicture |= kPictureWaiting;
  return command.NextCommand();
}

ScriptCommand* RunCharacterCommand(GuiCommand& command) {
  GuiScript& gui = *command.Gui();
  StorySession& session = gui.Session();
  const std::string_view code = command.ArgText(0);
  RefuseShortCode(command, code);
  if (command.type == CMD_CHR) {
    // Without an event picture the character stands on what was composed before it; a load or a
    // step back composes that again from the block.
    const std::string backdrop = EventPictureName(code).empty() ? gui.display.compositionBackdrop : std::string();
    session.SetScreenState(kStateBackground, KindCode(BackgroundKind::Character), code, command.line);
    // No room after a long code: drawn over black then, as a block without a backdrop.
    session.screenState[kStateBackground].SetBackdrop(backdrop);
    session.screenState[kStateSecondCharacter].kind = 0;
  } else {
    session.SetScreenState(kStateSecondCharacter, 1, code, command.line);
  }
  ComposeCharacter(gui, code, command.type);
  gui.pendingPicture |= kPictureWaiting;
  return command.NextCommand();
}
