/*
 * Builds and takes down the small game world in which the story tests run. SetUp prepares the
 * global services, a root group holding MainScreen, and a draw callback, so that every frame wait
 * updates the tree and draws it into the recording presenter. UsePictures must follow before
 * pictures are used, since it opens the archive and builds the display on it. TearDown undoes this
 * in an order that lets it check for leaked tasks.
 */
#include "game/picture_fixture.h"

#include <cstring>

#include "base/act.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/menu_items.h"
#include "game/story_state.h"
#include "pixel/row_ops.h"
#include "platform/clock.h"
#include "scene/buffered_screen.h"
#include "scene/matrix_stack.h"
#include "scene/transform_group.h"
#include "scene/widget_resources.h"
#include "script/variables.h"
#include "surface/image_fixtures.h"
#include "surface/surface32.h"

std::map<uint32_t, bool> MenuItemStates;

std::string PicturePng(const PictureSpec& spec) {
  PngSpec png;
  png.width = spec.w;
  png.height = spec.h;
  png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int y = 0; y < spec.h; ++y) {
    ByteVec row;
    for (int x = 0; x < spec.w; ++x) {
      const bool patch = spec.patch.Contains(x, y);
      const uint32_t c = patch ? spec.patchColour : spec.colour;
      // PNG alpha is opacity; loading turns it into the transparency byte.
      const uint8_t transparency = patch ? uint8_t(0) : spec.transparency;
      // Transparency 0 becomes alpha 255 and 255 becomes alpha 0, so a Patch picture is opaque
      // only inside its rectangle.
      row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(255 - transparency)});
    }
    png.rows.push_back(std::move(row));
  }
  const ByteVec bytes = EncodePng(png);
  return std::string(bytes.begin(), bytes.end());
}

void StoryTest::SetUp() {
  InitBlitters();
  InitMatrixStack(128);
  InitACT();
  // Counted before the tree and the script exist, so TearDown can expect the same number once they
  // are gone.
  freeTasks_ = FreeACTCount();
  UseVirtualClock(true, 1000);
  ResetSettings();
  // Off, so that fades run their full number of frames unless a test asks otherwise.
  SettingsBlock.fastGraphics = 0;
  SettingsBlock.cancelSkipOnChoice = 0;
  MenuItemStates.clear();
  SetMenuItemEnabler([](uint32_t id, bool enabled) { MenuItemStates[id] = enabled; });
  LiveVariables.Clear();
  DefaultFont = &font_;
  sheet_ = CreateSurface(32);
  sheet_->Create(800, 816);
  sheet_->FillRect(nullptr, 0x3366CC, 255);
  SystemImage = sheet_;

  root_ = new TransformGroup;
  MainScreen = new BufferedScreen;
  MainScreen->SetSize(800, 600);
  root_->AddChild(MainScreen);
  context_.presenter = &recorder_;
  frames_.draw = [this] {
    root_->Update();
    root_->Draw(&context_);
  };
  script_ = std::make_unique<GuiScript>(game_, session_);
}

void StoryTest::TearDown() {
  SetMenuItemEnabler(nullptr);
  // Loose nodes go before the script that created them, and the script before the tree. The draw
  // callback is cleared before root_ is destroyed, because it uses root_.
  loose_.clear();
  script_.reset();
  frames_.draw = nullptr;
  root_->Destroy();
  MainScreen = nullptr;
  archive_.reset();
  SystemImage = nullptr;
  sheet_->Release();
  DefaultFont = nullptr;
  LiveVariables.Clear();
  // Compared before FreeAllACT, which would hide a task that was left over.
  EXPECT_EQ(FreeACTCount(), freeTasks_) << "a task was not freed";
  FreeAllACT();
  EXPECT_EQ(MatrixStackDepth(), 0);
  FreeMatrixStack();
  UseVirtualClock(false);
}

void StoryTest::UsePictures(const std::vector<std::pair<std::string, PictureSpec>>& pictures) {
  std::vector<FixtureFile> files;
  for (const auto& [name, spec] : pictures) files.push_back({name + ".png", PicturePng(spec)});
  archive_ = std::make_unique<ArchiveHolder>(OpenArchive(WriteImage(dir_, BuildArchive({}, files))));
  ASSERT_TRUE(*archive_);
  game_.scriptArchive = archive_->get();
  // Rebuilt after the archive is in place; a second call in one test starts again from an empty
  // display.
  script_->display.Destroy();
  script_->display.Build();
  script_->pendingPicture = kPictureShown;
  // The first frame draws the whole black screen.
  WaitFrame();
  // The frame above belongs to the set-up, so tests count from zero.
  frames_.count = 0;
}

void StoryTest::Compile(const std::string& text, const std::string& iv) {
  if (!iv.empty()) script_->LoadIvTable(iv, "iv.txt");
  script_->Compile(text, "test.txt");
  script_->Prepare();
}

GuiCommand* StoryTest::Find(uint8_t type, int nth) {
  // nth is lowered only on a node of the right type, because && stops at the first false part: nth
  // 1 passes over one match and returns the second.
  for (ScriptCommand* node = script_->FirstCommand(); node; node = node->NextCommand())
    if (node->type == type && nth-- == 0) return static_cast<GuiCommand*>(node);
  ADD_FAILURE() << "no command of type " << int(type);
  return nullptr;
}

GuiCommand* StoryTest::Node(uint8_t type, std::vector<std::string> args, uint16_t line) {
  auto* node = static_cast<GuiCommand*>(script_->CreateCommand());
  node->type = type;
  node->line = line;
  for (const std::string& arg : args) node->AddArg(NewScriptArg(ARG_TEXT, arg));
  // The node is not in the script's list, so loose_ deletes it, through a deleter given as a plain
  // function.
  loose_.emplace_back(node, [](GuiCommand* n) { delete n; });
  return node;
}

uint32_t StoryTest::Composed(int x, int y) const {
  uint32_t p;
  std::memcpy(&p, script_->display.compositionSurface->PixelAddress(x, y), 4);
  // The top byte holds transparency and is masked off, so results compare directly with 0xRRGGBB.
  return p & 0xFFFFFF;
}

uint32_t StoryTest::Now() const { return TimeGetTime() - 1000; }

void StoryTest::ClickAt(int frame, int x, int y) {
  // The earlier callback is kept and called first, so several ClickAt calls add up. With frame 3
  // the pointer moves in frame 3 and the press comes in frame 4.
  auto previous = frames_.onFrame;
  frames_.onFrame = [=](int n) {
    if (previous) previous(n);
    if (n == frame) {
      TestInput().pointerX = x;
      TestInput().pointerY = y;
    } else if (n == frame + 1) {
      TestInput().pressed |= kInputLeftClick;
    }
  };
}
