// The yes/no box and the timed notice: a box cut from the SYSTEM sheet, blended at half level,
// under a text pane in the choices' face.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "game/choice_layout.h"
#include "game/game_data.h"
#include "game/shown_screen.h"
#include "game/system_screens.h"
#include "game/typed_holders.h"
#include "pixel/blt_params.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "scene/hover_tracker.h"
#include "scene/message_token.h"
#include "scene/text_pane.h"
#include "scene/widget_resources.h"

namespace {

constexpr int16_t kBoxLevel = 128;
constexpr int32_t kBoxX = 108;
constexpr int32_t kQuestionBoxY = 148;
constexpr int32_t kNoticeBoxY = 340;
// Each pane starts 4 pixels below the top of its box: 152 against 148 here, 344 against 340 for
// the notice.
constexpr int32_t kQuestionPaneY = 152;
constexpr int32_t kQuestionPaneHeight = 126;
constexpr int32_t kNoticePaneY = 344;
constexpr int32_t kNoticePaneHeight = 42;
constexpr int32_t kPaneX = 40;
constexpr int32_t kAnswerRowY = 42;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr int kAdvance = 1;

// x and width must match the line AskYesNo prints from x = 264. At 32 pixels a character the first
// word covers 264 to 328, the wide space ends at 360, and the second word's three characters take
// 96 from there.
struct Word {
  const char* text;
  int32_t x;  // on the pane
  int32_t width;
  Rect hit;  // on the screen
};
// The index is what the hover test returns: 0 is yes, 1 is no.
const std::array<Word, 2> kWords{{{"はい", 264, 64, kYesRect}, {"いいえ", 360, 96, kNoRect}}};

// Both boxes are cut from the same place, x 72 and y 240; the height decides how much is taken,
// down to 322 for the question's 82 rows and to 282 for the notice's 42.
TypedNodeHolder<CellSprite> AddBox(int32_t height, int32_t y) {
  SpriteCell cell;
  cell.width = 584;
  cell.height = int16_t(height);
  cell.source = {72, 240, 72 + 584, 240 + height};
  TypedNodeHolder<CellSprite> box(new CellSprite(SystemImage, &cell, BltMode(BlitOp::Blend, 0, kBltSourceAlpha)));
  box->Params().level = kBoxLevel;
  box->SetPos(float(kBoxX), float(y));
  MainScreen->AddChild(box.Get());
  return box;
}

TypedNodeHolder<TextPane> AddPane(int32_t height, int32_t y) {
  TypedNodeHolder<TextPane> pane(new TextPane(kPromptPaneWidth, height));
  pane->SetPos(float(kPaneX), float(y));
  pane->SetFont(kChoiceFontSize, 0, kChoiceFace);
  // Adds the one flag and keeps the style bits the pane already has.
  pane->SetStyle(pane->GetStyle() | kAntialiasedGlyphs);
  MainScreen->AddChild(pane.Get());
  return pane;
}

void PrintCentred(TextPane& pane, std::string_view text) {
  pane.SetPen(CentredPenX(text.size()), 0);
  pane.Print(nullptr, kWhite, 0, text, nullptr, nullptr, kKeepHeroNameCodes);
}

// Repaints one word in place. Its rectangle is cleared first, since the smoothed edges of the old
// colour would otherwise show around the new glyphs; the other word lies outside it.
void PaintWord(TextPane& pane, const Word& word, uint32_t colour) {
  pane.FillRectXYWH(word.x, kAnswerRowY, word.width, kChoiceFontSize, 0, 0);
  pane.SetPen(word.x, kAnswerRowY);
  pane.Print(nullptr, colour, 0, word.text, nullptr, nullptr, kKeepHeroNameCodes);
}

}  // namespace

// Counts bytes as columns and moves the pen by half a column for each spare one, so an odd
// remainder still centres: 7 spare columns give 3.5. A text wider than the pane gets a negative
// position.
int32_t CentredPenX(size_t bytes) {
  // Far wider texts only move further left; the cap keeps the arithmetic in range.
  const int32_t n = int32_t(std::min<size_t>(bytes, 4096));
  return (kPromptPaneWidth / kPromptBytePitch - n) * (kPromptBytePitch / 2);
}

// Returns 1 for yes and 0 for no. There is no way to cancel: the loop ends only with a click on a
// word or an exception.
int32_t AskYesNo(GameData& game, std::string_view question) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::YesNo, std::string(question));
  int32_t answer = -1;
  std::optional<ScriptException> held;
  {
    TypedNodeHolder<CellSprite> box = AddBox(82, kQuestionBoxY);
    TypedNodeHolder<TextPane> pane = AddPane(kQuestionPaneHeight, kQuestionPaneY);
    PrintCentred(*pane.Get(), question);
    pane->SetPen(264, kAnswerRowY);
    // Both words go out as one white line; after that PaintWord touches only the one whose colour
    // changes.
    pane->Print(nullptr, kWhite, 0, "はい　いいえ", nullptr, nullptr, kKeepHeroNameCodes);

    const std::array<Rect, 2> hits{kWords[0].hit, kWords[1].hit};
    HoverTracker hover;
    hover.Reset();
    int32_t lit = -1;
    try {
      while (answer < 0) {
        WaitFrame();
        const int32_t item =
            hover.Update(hits.data(), int32_t(hits.size()), InputState().pointerX, InputState().pointerY, nullptr);
        if (item != lit) {
          if (lit >= 0) PaintWord(*pane.Get(), kWords[size_t(lit)], kWhite);
          if (item >= 0) PaintWord(*pane.Get(), kWords[size_t(item)], kRed);
          lit = item;
        }
        // The click counts only when the pointer is on a word in that same frame.
        if (item >= 0 && (InputState().pressed & kInputLeftClick)) answer = item == 0 ? 1 : 0;
      }
    } catch (const ScriptException& e) {
      held = e;
    }
  }
  if (held) throw *held;
  // Recorded only for a real answer; when an exception ends the box, lastAnswer keeps its earlier
  // value.
  game.shownScreen.lastAnswer = answer;
  return answer;
}

// The time starts to count only once no input is held. Nothing is caught here: the holders take
// box and pane down on an exception too.
void ShowNotice(GameData& game, std::string_view text, uint32_t milliseconds) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::Notice, std::string(text));
  TypedNodeHolder<CellSprite> box = AddBox(42, kNoticeBoxY);
  TypedNodeHolder<TextPane> pane = AddPane(kNoticePaneHeight, kNoticePaneY);
  PrintCentred(*pane.Get(), text);
  while (InputState().held != 0) WaitFrame();
  WaitInputTimeoutReleased(milliseconds, kAdvance);
}
