// Shared set-up of the story command tests: an 800 x 600 main screen presented into a recording
// presenter, the run's display, a script archive of small generated pictures, a virtual clock
// advanced by the frame wait, and scripted input.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "platform/presenter.h"
#include "scene/draw_context.h"
#include "support/test_frames.h"
#include "surface/glyph_test_fonts.h"

class Surface;
class TransformGroup;

// What the menu items were last set to.
extern std::map<uint32_t, bool> MenuItemStates;

// A picture of w x h in one colour (0xRRGGBB) with a transparency byte (0 opaque, 255 clear), and
// optionally an opaque rectangle of another colour in it; PNG bytes.
struct PictureSpec {
  int w = 40, h = 30;
  uint32_t colour = 0;
  uint8_t transparency = 0;
  Rect patch;
  uint32_t patchColour = 0;
};
std::string PicturePng(const PictureSpec& spec);
inline PictureSpec Solid(int w, int h, uint32_t colour) { return {w, h, colour, 0, {}, 0}; }
// Clear but for the patch.
inline PictureSpec Patch(int w, int h, Rect patch, uint32_t colour) { return {w, h, 0, 255, patch, colour}; }

class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the pictures (names without ".png") as the script archive and builds the run's display.
  void UsePictures(const std::vector<std::pair<std::string, PictureSpec>>& pictures);
  // Compiles the scenario (and the branch table when given) into script_.
  void Compile(const std::string& text, const std::string& iv = "");
  // The first node of the type, from the head.
  GuiCommand* Find(uint8_t type, int nth = 0);
  // A node of the type with text arguments, owned by script_ but not in its list.
  GuiCommand* Node(uint8_t type, std::vector<std::string> args, uint16_t line = 7);

  // 0xRRGGBB of the composition surface and of the presented frame.
  uint32_t Composed(int x, int y) const;
  uint32_t Shown(int x, int y) const { return recorder_.Image().At(x, y) & 0xFFFFFF; }
  // Time since the test began.
  uint32_t Now() const;
  // Clicks at (x, y) in the frame after frame n (the pointer moves there a frame earlier).
  void ClickAt(int frame, int x, int y);

  // Each frame advances the clock by 10 ms, draws the main screen and clears the newly pressed word.
  TestFrames frames_{10, true};
  DotFont font_{16, 12};
  Surface* sheet_ = nullptr;
  TransformGroup* root_ = nullptr;
  RecordingPresenter recorder_{800, 600};
  DrawContext context_;
  TempDir dir_;
  std::unique_ptr<ArchiveHolder> archive_;
  GameData game_;
  StorySession session_;
  std::unique_ptr<GuiScript> script_;
  std::vector<std::unique_ptr<GuiCommand, void (*)(GuiCommand*)>> loose_;
  int freeTasks_ = 0;
};
