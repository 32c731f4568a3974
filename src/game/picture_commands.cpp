#include "game/picture_commands.h"

#include <cstdint>
#include <cstring>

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
void DrawPicture(const std::string& name, int32_t x) {
  SurfaceHolder picture(LoadImageByName(ScriptArchive, name, false, true));
  BltParams params;
  params.mode = kBltSourceAlpha;
  CompositionSurface->Blt(x, 0, picture.Get(), nullptr, nullptr, &params);
}

void SetLevel(CellSprite& sprite, uint32_t mode, int16_t level) {
  sprite.Params().mode = mode;
  sprite.Params().level = level;
  sprite.MarkChanged(kChangeAppearance);
}

// A sprite of the whole composition surface over the background sprite, for the time of a fade.
TypedNodeHolder<CellSprite> FadeSprite() {
  TypedNodeHolder<CellSprite> sprite(new CellSprite(CompositionSurface, nullptr, kBlendMode));
  sprite->Params().level = 0;
  SceneLayers[0]->AddChild(sprite.Get());
  return sprite;
}

// Raises the fade sprite's level frame by frame until a frame at full level was drawn.
void FadeIn(CellSprite& sprite, int32_t step) {
  for (int16_t level : FadeLevels(0, kFullLevel, step)) {
    SetLevel(sprite, kBlendMode, level);
    WaitFrame();
  }
}

void RefuseShortCode(const GuiCommand& command, std::string_view code) {
  if (!IsPictureCode(code))
    ThrowScriptError2(command.line, "画像の指定が短すぎます。[%.*s]", static_cast<int>(code.size()), code.data());
}

// Black or white: a fade unless pictures show at once.
void PlainScreen(bool white) {
  if (!PicturesShowAtOnce()) {
    white ? FadeToWhite() : FadeToBlack();
  } else {
    ShowPlainPicture(white ? kWhite : kBlack);
  }
  ScreenState[kStateBackground].kind = white ? 1 : 0;
  ScreenState[kStateSecondCharacter].kind = 0;
}

}  // namespace

bool PicturesShowAtOnce() { return SettingsBlock.fastGraphics == 1 || SkipMode != 0; }

void ComposeBackground(std::string_view code) {
  for (const std::string& name : BackgroundPictureNames(code)) DrawPicture(name, 0);
}

void ComposeCharacter(std::string_view code, int commandType) {
  const auto& table = commandType == CMD_CHR ? CharacterXTable : SecondCharacterXTable;
  for (const PicturePlacement& picture : CharacterPictures(code, table)) DrawPicture(picture.name, picture.x);
}

void PutPlainPicture(uint32_t colour) {
  CompositionSurface->FillRect(nullptr, colour, 255);
  PresentCompositionNow();
  PendingPicture |= kPictureShown;
}

void ShowPlainPicture(uint32_t colour) {
  PutPlainPicture(colour);
  WaitFrame();
}

void PlayScreenTransition() {
  if (!(PendingPicture & kPictureWaiting)) return;
  if (PicturesShowAtOnce()) {
    PresentCompositionNow();
    BackgroundSprite->Show();
    WaitFrame();
    PendingPicture = 0;
    return;
  }
  const int32_t step = (PendingPicture & kPictureShown) ? kSlowFadeStep : kQuickFadeStep;
  TypedNodeHolder<CellSprite> fade = FadeSprite();
  try {
    FadeIn(*fade.Get(), step);
  } catch (const ScriptException&) {
    // The picture is put up whole before the request unwinds; the flags stay for a restart.
    PresentCompositionNow();
    BackgroundSprite->Show();
    throw;
  }
  PresentCompositionNow();
  BackgroundSprite->Show();
  fade.Reset();
  WaitFrame();
  PendingPicture = 0;
}

void FadeToBlack() {
  PendingPicture |= kPictureShown;
  // Blended over the black cleared screen, the old picture darkens level by level.
  for (int16_t level : FadeLevels(kFullLevel, 0, kSlowFadeStep)) {
    SetLevel(*BackgroundSprite, kBlendMode, level);
    WaitFrame();
  }
  CompositionSurface->FillRect(nullptr, kBlack, 255);
  PresentCompositionNow();
  WaitFrame();
}

void FadeToWhite() {
  PendingPicture |= kPictureShown;
  CompositionSurface->FillRect(nullptr, kWhite, 255);
  {
    TypedNodeHolder<CellSprite> fade = FadeSprite();
    FadeIn(*fade.Get(), kSlowFadeStep);
  }
  PresentCompositionNow();
  WaitFrame();
}

void RestoreScreenPicture() {
  const ScreenStateBlock& background = ScreenState[kStateBackground];
  switch (background.kind) {
    case 0:
    case 1: PutPlainPicture(background.kind == 0 ? kBlack : kWhite); break;
    case 2:
      PendingPicture |= kPictureWaiting;
      ComposeBackground(background.name);
      break;
    case 3:
      PendingPicture |= kPictureWaiting;
      ComposeCharacter(background.name, CMD_CHR);
      break;
    default: break;
  }
  const ScreenStateBlock& second = ScreenState[kStateSecondCharacter];
  if (second.kind != 0) {
    PendingPicture |= kPictureWaiting;
    ComposeCharacter(second.name, CMD_CHL);
  }
}

bool HasShortPictureCode(int index, const ScreenStateBlock& block) {
  const bool namesPicture = (index == kStateBackground && (block.kind == 2 || block.kind == 3)) ||
                            (index == kStateSecondCharacter && block.kind != 0);
  return namesPicture && !IsPictureCode(std::string_view(block.name, strnlen(block.name, sizeof block.name)));
}

ScriptCommand* RunBackgroundCommand(GuiCommand& command) {
  const std::string_view code = command.ArgText(0);
  if (SjisEqualNoCase(code, "BLACK") || SjisEqualNoCase(code, "WHITE")) {
    PlainScreen(SjisEqualNoCase(code, "WHITE"));
    return command.NextCommand();
  }
  RefuseShortCode(command, code);
  SetScreenState(kStateBackground, 2, code, command.line);
  ScreenState[kStateSecondCharacter].kind = 0;
  NoteSeenBackground(SeenBackgroundCodes, code);
  ComposeBackground(code);
  PendingPicture |= kPictureWaiting;
  return command.NextCommand();
}

ScriptCommand* RunCharacterCommand(GuiCommand& command) {
  const std::string_view code = command.ArgText(0);
  RefuseShortCode(command, code);
  if (command.type == CMD_CHR) {
    SetScreenState(kStateBackground, 3, code, command.line);
    ScreenState[kStateSecondCharacter].kind = 0;
  } else {
    SetScreenState(kStateSecondCharacter, 1, code, command.line);
  }
  ComposeCharacter(code, command.type);
  PendingPicture |= kPictureWaiting;
  return command.NextCommand();
}
