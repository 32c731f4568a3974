// The CG album, the layered CG view, the scene replay menu and the music mode.
#include "game/extra_screens.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/image_by_name.h"
#include "game/menu_items.h"
#include "game/shown_screen.h"
#include "game/sound_by_name.h"
#include "game/sound_volume.h"
#include "game/system_config.h"
#include "game/typed_holders.h"
#include "pixel/blt_params.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "scene/buffered_screen.h"
#include "scene/cell_sprite.h"
#include "scene/hover_tracker.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "sound/sound_system.h"
#include "surface/surface.h"

namespace {

constexpr const char* kUnit = "extra_screens.cpp";
constexpr const char* kCaption = "そらなぎ３";
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
// Cells wider or taller than this come from no sensible configuration.
constexpr int32_t kCellLimit = 2048;
// Far off-screen positions only keep their hit rectangles from overflowing.
constexpr int32_t kPositionLimit = 1 << 20;
constexpr int32_t kBgmTracks = int32_t(kBgmTrackRects.size());

// Right and bottom are the first column and row past the cell: Cell(696, 608, 48, 48) has the
// source {696, 608, 744, 656}. Width and height are narrowed to 16 bits, so sizes must stay small;
// kCellLimit sees to that for the configured ones.
SpriteCell Cell(int32_t left, int32_t top, int32_t width, int32_t height) {
  SpriteCell cell;
  cell.width = int16_t(width);
  cell.height = int16_t(height);
  cell.source = {left, top, left + width, top + height};
  return cell;
}

// The back button's cells are cut from the page picture, below the 600 rows that the screen shows.
const SpriteCell kBackNormal = Cell(696, 608, 48, 48);
const SpriteCell kBackHover = Cell(744, 608, 48, 48);

SurfaceHolder LoadPicture(const GameData& game, const std::string& name, bool recordSeen) {
  return SurfaceHolder(LoadImageByName(game.scriptArchive, name, false, recordSeen));
}

void Report(std::string_view text) { ShowMessageBox(text, kCaption, MB_OK | MB_ICONWARNING); }

// The page of the album or of the replay menu: the page picture, one thumbnail per entry (open or
// locked), the back button, and the button loop over them.
class EntryPage {
 public:
  // Builds the sprites without pictures; SetUp gives them their pictures and cells later. hits_
  // starts with the back button, so entry j answers to index j + 1.
  explicit EntryPage(ConfigEntries config) : config_(std::move(config)) {
    const int32_t w = std::clamp(config_.cellWidth, 0, kCellLimit);
    const int32_t h = std::clamp(config_.cellHeight, 0, kCellLimit);
    const int32_t n = int32_t(config_.entries.size());
    // The locked thumbnail is the row after the last entry's: with 5 entries, rows 0 to 4 are
    // theirs and row 5 is the locked one.
    locked_ = Cell(0, kThumbnailRowPitch * n, w, h);
    hits_.push_back(kExtraBackRect);
    pageSprite_.Reset(new CellSprite(nullptr, nullptr, 0));
    MainScreen->AddChild(pageSprite_.Get());
    for (int32_t j = 0; j < n; ++j) {
      const ConfigEntry& entry = config_.entries[size_t(j)];
      const int32_t x = std::clamp(entry.x, -kPositionLimit, kPositionLimit);
      const int32_t y = std::clamp(entry.y, -kPositionLimit, kPositionLimit);
      normal_.push_back(Cell(0, kThumbnailRowPitch * j, w, h));
      hover_.push_back(Cell(kThumbnailHoverX, kThumbnailRowPitch * j, w, h));
      hits_.push_back({x, y, x + w, y + h});
      entries_.emplace_back(new CellSprite(nullptr, nullptr, kBltSourceAlpha));
      entries_.back()->SetPos(float(x), float(y));
      MainScreen->AddChild(entries_.back().Get());
    }
    open_.assign(size_t(n), false);
    back_.Reset(new CellSprite(nullptr, nullptr, kBltSourceAlpha));
    back_->SetPos(float(kExtraBackRect.left), float(kExtraBackRect.top));
    MainScreen->AddChild(back_.Get());
  }
  ~EntryPage() {
    // The sprites go before the pictures they show.
    back_.Reset();
    entries_.clear();
    pageSprite_.Reset();
  }
  EntryPage(const EntryPage&) = delete;
  EntryPage& operator=(const EntryPage&) = delete;

  const std::vector<ConfigEntry>& Entries() const { return config_.entries; }

  // Puts the pictures on the sprites (a null picture keeps the one shown) and the cells by the
  // unlock rule.
  void SetUp(SurfaceHolder page, SurfaceHolder thumbnails, const std::vector<std::string>& unlocking) {
    // The sprites let go of the old picture before the assignment to page_ releases it; the back
    // button is cut from the same picture.
    if (page) {
      pageSprite_->SetSurface(nullptr);
      back_->SetSurface(nullptr);
      page_ = std::move(page);
      pageSprite_->SetSurface(page_.Get());
      pageSprite_->SetCell(nullptr);
      back_->SetSurface(page_.Get());
    }
    if (thumbnails) {
      for (auto& sprite : entries_) sprite->SetSurface(nullptr);
      thumbnails_ = std::move(thumbnails);
    }
    for (size_t j = 0; j < entries_.size(); ++j) {
      const std::string& flag = config_.entries[j].flag;
      // An entry is open when its flag, compared without regard to case, is among the unlocking
      // names; the album passes the seen background codes here, the replay menu the scene flags.
      open_[j] = std::any_of(unlocking.begin(), unlocking.end(),
                             [&](const std::string& name) { return SjisEqualNoCase(name, flag); });
      entries_[j]->SetSurface(thumbnails_.Get());
      entries_[j]->SetCell(open_[j] ? &normal_[j] : &locked_);
    }
    back_->SetCell(&kBackNormal);
    // The hover state is forgotten, so that the next Pick lights whatever lies under the pointer
    // afresh, the sprites having just been given their unlit cells.
    hover_tracker_.Reset();
    lit_ = -1;
  }

  // Runs frames until the player leaves (-1) or picks an open entry (its index).
  int32_t Pick() {
    for (;;) {
      WaitFrame();
      const int32_t item = hover_tracker_.Update(hits_.data(), int32_t(hits_.size()), InputState().pointerX,
                                                 InputState().pointerY, nullptr);
      if (item != lit_) {
        Light(lit_, false);
        Light(item, true);
        lit_ = item;
      }
      const uint32_t pressed = InputState().pressed;
      if (pressed & kInputRightClick) return -1;
      if (item < 0 || !(pressed & kInputLeftClick)) continue;
      if (item == 0) return -1;
      // A click on a locked entry does nothing and the loop goes on; item 3 answers 2 when that
      // entry is open.
      if (open_[size_t(item - 1)]) return item - 1;
    }
  }

  void Show(bool shown) {
    auto apply = [shown](CellSprite& sprite) { shown ? sprite.Show() : sprite.Hide(); };
    apply(*pageSprite_.Get());
    for (auto& sprite : entries_) apply(*sprite.Get());
    apply(*back_.Get());
  }

 private:
  // An item of -1 stands for none and changes nothing, which lets Pick pass the old and the new
  // item unchecked.
  void Light(int32_t item, bool lit) {
    if (item == 0) back_->SetCell(lit ? &kBackHover : &kBackNormal);
    if (item < 1) return;
    const size_t j = size_t(item - 1);
    // A locked entry keeps its cell.
    if (open_[j]) entries_[j]->SetCell(lit ? &hover_[j] : &normal_[j]);
  }

  ConfigEntries config_;
  // SetCell is given addresses into these lists and of locked_, so they are filled in the
  // constructor and must not grow afterwards.
  std::vector<SpriteCell> normal_, hover_;
  SpriteCell locked_;
  std::vector<Rect> hits_;  // 0 the back button, then the entries
  std::vector<bool> open_;
  SurfaceHolder page_;
  SurfaceHolder thumbnails_;
  TypedNodeHolder<CellSprite> pageSprite_{nullptr};
  std::vector<TypedNodeHolder<CellSprite>> entries_;
  TypedNodeHolder<CellSprite> back_{nullptr};
  HoverTracker hover_tracker_;
  int32_t lit_ = -1;
};

void PlayMusic(GameData& game, const std::string& name) {
  if (!name.empty()) PlayStream(game, kMusicChannel, name, 1);
}

// Shows the entry's CG codes in turn until the right button; empty codes are skipped. A code that
// cannot be shown is reported and ends the view.
void ViewEntry(GameData& game, const std::string& text) {
  std::vector<std::string> codes;
  for (std::string& code : SplitComma(text))
    if (!code.empty()) codes.push_back(std::move(code));
  // An entry without codes has nothing to show, and the remainder by codes.size() below would
  // divide by zero.
  if (codes.empty()) return;
  try {
    // Three codes come up as 0, 1, 2, 0 and so on: a left click moves to the next, a right click
    // ends the view.
    for (size_t i = 0;; i = (i + 1) % codes.size())
      if (!ShowLayeredCg(game, codes[i])) return;
  } catch (const ExceptionHandle& e) {
    // A quit must reach the caller, so it is not reported as a picture that failed.
    if (e.type == kQuitErrorType) throw;
    Report(e.message);
  }
}

// Replays the scene from the page break before the flag's label: the run's answer, or -1 when
// there is no such label (reported).
int ReplayScene(GameData& game, const std::string& flag) {
  GuiScript* script = game.currentScript;
  if (!script) return -1;
  const ScriptCommand* start = nullptr;
  // FindLabel fails in two ways: it throws for a label with no page break before it and answers
  // null for an unknown one. Both end in a report and -1 before the menu or the replay mode is
  // touched.
  try {
    start = script->FindLabel(flag);
  } catch (const TextScript::ScriptError2& e) {
    Report(e.message);
    return -1;
  }
  if (!start) {
    char text[96];
    std::snprintf(text, sizeof text, "ラベルが見つかりません。[%s]", flag.c_str());
    Report(text);
    return -1;
  }
  EnableGameMenuItem(kMenuBackToTitle, true);
  EnableGameMenuItem(kMenuLoad, true);
  // Holds the replay mode and the changed menu text for exactly the length of the run: the
  // destructor undoes both, also when Run throws. label keeps the former text that
  // RelabelGameMenuItem answers; an empty one is not put back.
  struct ReplayScope {
    GuiScript& script;
    std::string label = RelabelGameMenuItem(kMenuBackToTitle, "再生メニューに戻る(&X)");
    explicit ReplayScope(GuiScript& replayed) : script(replayed) { script.replayMode = 1; }
    ~ReplayScope() {
      script.replayMode = 0;
      if (!label.empty()) RelabelGameMenuItem(kMenuBackToTitle, label);
    }
  } scope(*script);
  script->Session().ClearScreenState();
  return script->Run(start->page);
}

}  // namespace

// A code is three characters of base name followed by four layer characters. "A010203" has the
// base "A01" and the layers 0, 2, 0 and 3, so "A010000" is drawn first, then "A010200" and
// "A010003" over it; a 0 draws no layer. Answers true after a left click and false after a right
// click.
bool ShowLayeredCg(GameData& game, std::string_view code) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::LayeredCg, std::string(code));
  if (code.size() < kCgCodeLength)
    ThrowException(kUnit, __LINE__, 0, "画像の指定が短すぎます。[%.*s]", int(code.size()), code.data());
  const std::string base(code.substr(0, 3));
  SurfaceHolder canvas(CreateSurface(32));
  canvas->Create(kScreenWidth, kScreenHeight);
  canvas->FillRect(nullptr, 0, 255);
  auto draw = [&](const std::string& name) {
    SurfaceHolder picture = LoadPicture(game, name, true);
    BltParams params;
    params.mode = kBltSourceAlpha;
    canvas->Blt(0, 0, picture.Get(), nullptr, nullptr, &params);
  };
  draw(base + "0000");
  for (size_t k = 0; k < 4; ++k) {
    const char c = code[3 + k];
    if (c == '0') continue;
    std::string layers = "0000";
    layers[k] = c;
    draw(base + layers);
  }
  std::optional<bool> answer;
  {
    // The inner block takes the sprite away before the canvas it shows is released.
    TypedNodeHolder<CellSprite> sprite(new CellSprite(canvas.Get(), nullptr, 0));
    MainScreen->AddChild(sprite.Get());
    while (!answer) {
      WaitFrame();
      if (InputState().pressed & kInputLeftClick)
        answer = true;
      else if (InputState().pressed & kInputRightClick)
        answer = false;
    }
  }
  return *answer;
}

void ShowCgAlbum(GameData& game) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::CgAlbum);
  // A request thrown while the page runs is kept here until the page's sprites are gone, then
  // thrown on at the end; the two screens below do the same.
  std::optional<ScriptException> held;
  {
    EntryPage page(ReadAlbumEntries(game.scriptArchive));
    PlayMusic(game, game.cgModeMusicName);
    const std::vector<std::string> none;
    // Run again after each view, since a CG just viewed may have added codes that open further
    // entries. Without a running script the list is empty and every entry stays locked.
    auto setUp = [&] {
      const std::vector<std::string>& seen =
          game.currentScript ? game.currentScript->Session().seenBackgroundCodes : none;
      SurfaceHolder picture = LoadPicture(game, "title/cg_p1", false);
      SurfaceHolder thumbnails = LoadPicture(game, "title/cg_thumb1", false);
      page.SetUp(std::move(picture), std::move(thumbnails), seen);
    };
    try {
      setUp();
      for (int32_t k; (k = page.Pick()) >= 0;) {
        page.Show(false);
        ViewEntry(game, page.Entries()[size_t(k)].text);
        page.Show(true);
        setUp();
      }
    } catch (const ScriptException& e) {
      held = e;
    }
  }
  if (held) throw *held;
}

void ShowSceneReplay(GameData& game) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::SceneReplay);
  std::optional<ScriptException> held;
  {
    EntryPage page(ReadReplayEntries(game.scriptArchive));
    SurfaceHolder picture = LoadPicture(game, "title/s_p1", false);
    SurfaceHolder thumbnails = LoadPicture(game, "title/s_thumb1", false);
    const std::vector<std::string> none;
    // The pictures stay on the page from one replay to the next.
    auto setUp = [&](SurfaceHolder pagePicture, SurfaceHolder sheet) {
      // A replayed scene may have changed the music, so the title music is started again each time
      // the menu returns.
      PlayMusic(game, game.titleMusicName);
      const std::vector<std::string>& flags = game.currentScript ? game.currentScript->Session().sceneFlags : none;
      page.SetUp(std::move(pagePicture), std::move(sheet), flags);
    };
    try {
      setUp(std::move(picture), std::move(thumbnails));
      for (int32_t k; (k = page.Pick()) >= 0;) {
        page.Show(false);
        const int answer = ReplayScene(game, page.Entries()[size_t(k)].flag);
        // An answer of 2 or more leaves the menu with a request to load a slot; lower ones, among
        // them -1 for a label not found, bring the menu back.
        if (answer >= 2) {
          held = ScriptException{ScriptRequest::LoadSlot};
          break;
        }
        page.Show(true);
        setUp(SurfaceHolder(), SurfaceHolder());
      }
    } catch (const ScriptException& e) {
      held = e;
    }
  }
  if (held) throw *held;
}

void ShowBgmMode(GameData& game) {
  ShownScreenScope shown(game.shownScreen, ModalScreenKind::BgmMode);
  std::optional<ScriptException> held;
  {
    SurfaceHolder sheet = LoadPicture(game, "title/bgm_mode", false);
    const SpriteCell background = Cell(0, 0, kScreenWidth, kScreenHeight);
    // All cells are in the list before a sprite takes the address of one, as a growing vector
    // would move them.
    std::vector<SpriteCell> cells;
    std::vector<Rect> hits(kBgmTrackRects.begin(), kBgmTrackRects.end());
    // Track i has its 600 by 60 strip at row 608 + 64 * i, below the backdrop's part of the sheet;
    // for i = 2 that is rows 736 to 795.
    for (int32_t i = 0; i < kBgmTracks; ++i) cells.push_back(Cell(0, 608 + 64 * i, 600, 60));
    cells.push_back(Cell(608, 608, 48, 48));
    hits.push_back(kBgmBackRect);
    TypedNodeHolder<CellSprite> backdrop(new CellSprite(sheet.Get(), &background, 0));
    MainScreen->AddChild(backdrop.Get());
    std::vector<TypedNodeHolder<CellSprite>> lights;
    for (size_t i = 0; i < cells.size(); ++i) {
      lights.emplace_back(new CellSprite(sheet.Get(), &cells[i], kBltSourceAlpha));
      lights.back()->SetPos(float(hits[i].left), float(hits[i].top));
      lights.back()->Hide();
      MainScreen->AddChild(lights.back().Get());
    }
    HoverTracker hover;
    int32_t lit = -1;
    try {
      for (;;) {
        WaitFrame();
        const int32_t item =
            hover.Update(hits.data(), int32_t(hits.size()), InputState().pointerX, InputState().pointerY, nullptr);
        if (item != lit) {
          if (lit >= 0) lights[size_t(lit)]->Hide();
          if (item >= 0) lights[size_t(item)]->Show();
          lit = item;
        }
        const uint32_t pressed = InputState().pressed;
        if (pressed & kInputRightClick) break;
        if (item < 0 || !(pressed & kInputLeftClick)) continue;
        // The back button follows the tracks in hits, so its index equals the number of tracks.
        if (item == kBgmTracks) break;
        char name[16];
        // Item 0 plays "BGM01" and item 9 "BGM10"; the number kept in shownScreen counts from 1 as
        // well.
        std::snprintf(name, sizeof name, "BGM%02d", int(item + 1));
        PlayStream(game, kMusicChannel, name, 1);
        game.shownScreen.number = item + 1;
      }
    } catch (const ScriptException& e) {
      held = e;
    }
    // Reached after a break and after a caught ScriptException alike, so the music stops and its
    // name is cleared before held is thrown on.
    StopStreamChannel(kMusicChannel);
    game.nowPlaying.ClearName(kMusicChannel);
    lights.clear();
    backdrop.Reset();
  }
  if (held) throw *held;
}
