// The menu dialogs' layout as drawn in the real window: each label stands over or beside the control
// it names, no two controls or labels overlap, group boxes hold their controls and leave their
// captions uncrossed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "game/debug_dialogs.h"
#include "game/gui_script.h"
#include "game/settings_dialogs.h"
#include "game/story_state.h"
#include "platform/window_probe.h"
#include "script/text_script.h"
#include "script/variables.h"

namespace {

enum class Place { Over, Before, AtStart, AtEnd };

// Both rectangles are looked up by the same id: the part picks the label, no part the control
// itself.
struct LabelRule {
  int id;
  int part;
  Place place;
};

// make builds the dialog just before it is shown. ids must be complete, since overlaps are looked
// for only among the ids listed here.
struct Layout {
  const char* dialog;
  std::function<std::unique_ptr<Dialog>()> make;
  std::vector<int> ids;  // every control id of the dialog
  std::vector<LabelRule> labels;
  size_t groups;  // how many group boxes it draws
};

// Halves are cut to whole pixels, so two centres on the same line can differ by one; Placed allows
// for that.
int CentreX(const Rect& r) { return (r.left + r.right) / 2; }
int CentreY(const Rect& r) { return (r.top + r.bottom) / 2; }
bool Overlap(const Rect& a, const Rect& b) { return !IntersectRect(a, b).IsEmpty(); }
std::string Show(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Whether the label stands where its place says: over the control, centred on it; or on the
// control's text line before it (a name, a trackbar's minimum) or after it (the maximum).
bool Placed(const Rect& label, const Rect& control, Place place) {
  switch (place) {
    case Place::Over:
      // The gap may be 0 to 8 pixels, and the label's centre need only fall within the control's
      // width. With a control from x 100 to 300 and its top at 50, a label ending at 44 passes
      // with a gap of 6; one ending at 40 fails with 10.
      return label.bottom <= control.top && control.top - label.bottom <= 8 && CentreX(label) >= control.left &&
             CentreX(label) < control.right;
    case Place::Before:
    case Place::AtStart: {
      // A name may stand up to 96 pixels off, a range end only 16. With the control at x 200, a
      // label ending at 110 is 90 away, which passes as Before and fails as AtStart.
      const int reach = place == Place::Before ? 96 : 16;
      return label.right <= control.left && control.left - label.right <= reach &&
             std::abs(CentreY(label) - CentreY(control)) <= 1;
    }
    case Place::AtEnd:
      return label.left >= control.right && label.left - control.right <= 16 &&
             std::abs(CentreY(label) - CentreY(control)) <= 1;
  }
  return false;
}

// Opens nothing, so no second dialog can come between the window being measured and the Escape
// that closes it.
struct NoPrompts : DebugPrompts {
  void Tell(std::string_view, std::string_view) override {}
  bool Ask(std::string_view, std::string_view) override { return false; }
  void ShowList(std::string_view, const std::vector<std::string>&) override {}
};

// The layout does not depend on the values the controls show.
GameSettings Settings() {
  GameSettings s{};
  std::strcpy(s.fontName, "ＭＳ 明朝");
  return s;
}

struct Silent : SoundOutput {
  void Level(SoundVolume, int32_t) override {}
  void TestVoice(int32_t) override {}
  void TestEffect(int, int32_t) override {}
};

class DialogLayout : public DialogWindowTest {
 protected:
  void Check(const Layout& layout) {
    SCOPED_TRACE(layout.dialog);
    std::unique_ptr<Dialog> dialog = layout.make();
    bool checked = false;
    // The dialog is measured from inside its own modal loop, then closed with Escape. A failed
    // ASSERT in CheckDrawn returns from that function alone, so the key is still sent and
    // RunDialog comes back.
    steps = {[&](InputScript& s) {
      CheckDrawn(layout);
      checked = true;
      Key(s, kEscape);
    }};
    // The layouts share one fixture: after the first, next is 1, and without this the single step
    // of the second would be passed over.
    next = 0;
    window.Modal().RunDialog(*dialog);
    // Without this, a dialog that closed before its step ran would pass unmeasured.
    EXPECT_TRUE(checked);
  }

  void CheckDrawn(const Layout& layout) {
    for (const LabelRule& rule : layout.labels) {
      Rect label, control;
      ASSERT_TRUE(WindowProbe::DialogControlRect(rule.id, &label, rule.part))
          << "no label " << rule.id << " " << rule.part;
      ASSERT_TRUE(WindowProbe::DialogControlRect(rule.id, &control)) << "no control " << rule.id;
      EXPECT_TRUE(Placed(label, control, rule.place))
          << "label " << rule.id << " " << rule.part << " at " << Show(label) << ", its control at " << Show(control);
    }
    // Everything drawn: the controls and their labels.
    struct Drawn {
      int id, part;
      Rect rect;
    };
    std::vector<Drawn> drawn;
    for (int id : layout.ids)
      for (int part : {-1, kLabelPart, kStartLabelPart, kEndLabelPart}) {
        Rect r;
        // Parts a control does not have are left out, so the list holds just what was drawn.
        if (WindowProbe::DialogControlRect(id, &r, part)) drawn.push_back({id, part, r});
      }
    for (size_t i = 0; i < drawn.size(); ++i)
      for (size_t j = i + 1; j < drawn.size(); ++j)
        EXPECT_FALSE(Overlap(drawn[i].rect, drawn[j].rect))
            << drawn[i].id << " " << drawn[i].part << " " << Show(drawn[i].rect) << " overlaps " << drawn[j].id << " "
            << drawn[j].part << " " << Show(drawn[j].rect);
    const std::vector<DialogGroupBox> groups = WindowProbe::DialogGroups();
    // The count matters: with no group boxes found, the loop below would check nothing and pass.
    EXPECT_EQ(layout.groups, groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
      // Going right, the frame's edge comes first, then the gap, then the caption, and the same in
      // reverse at the other end. A frame from 10 to 200 with a gap from 18 to 70 and a caption
      // from 20 to 68 passes.
      const DialogGroupBox& g = groups[i];
      // The top line runs through the caption's row and is left open across it.
      EXPECT_TRUE(g.gapLeft <= g.caption.left && g.caption.right <= g.gapRight && g.frame.left < g.gapLeft &&
                  g.gapRight < g.frame.right)
          << "caption " << Show(g.caption) << " in the line of " << Show(g.frame);
      EXPECT_TRUE(g.caption.top < g.frame.top && g.frame.top < g.caption.bottom) << Show(g.caption);
      for (size_t j = i + 1; j < groups.size(); ++j)
        EXPECT_FALSE(Overlap(g.frame, groups[j].frame)) << Show(g.frame) << " overlaps " << Show(groups[j].frame);
      // A control is well inside a frame or clear of it.
      for (const Drawn& d : drawn) {
        EXPECT_FALSE(Overlap(d.rect, g.caption)) << d.id << " " << d.part << " on the caption " << Show(g.caption);
        // A control counts as inside only from two pixels in: for a frame from x 10 to 200 that is
        // 12 to 198, so a control starting at 11 is neither inside nor clear and fails.
        Rect inner{g.frame.left + 2, g.frame.top + 2, g.frame.right - 2, g.frame.bottom - 2};
        // The intersection equals the control exactly when the control lies wholly within inner.
        const bool inside = IntersectRect(d.rect, inner) == d.rect;
        EXPECT_TRUE(inside || !Overlap(d.rect, g.frame))
            << d.id << " " << d.part << " " << Show(d.rect) << " on the frame " << Show(g.frame);
      }
    }
  }
};

TEST_F(DialogLayout, LabelsStandByTheirControlsAndNothingOverlaps) {
  // The models and all they are built from are locals that last to the end of the test, since the
  // make functions capture them by reference and run later, in the final loop.
  const std::vector<std::string> faces{"IPAGothic", "ＭＳ 明朝"};
  GameSettings settings = Settings();
  SystemSettingsModel system(settings, faces);
  Silent silent;
  SoundSettingsModel sound(settings, silent, false);
  HeroNameModel hero("浜野", "湊");
  TextScript script;
  script.Compile("\n.LAB GOOD\n", "test.txt");
  ScreenState state{};
  state[kStateBackground].kind = 2;  // a composed background: its code shows in .GRP
  std::strcpy(state[kStateBackground].name, "B011100");
  state[kStateMusic].kind = 1;
  std::strcpy(state[kStateMusic].name, "BGM01");
  const std::vector<std::string> flags;
  DebugJump jump;
  NoPrompts prompts;
  DebugWindowModel debug(script, state, flags, LiveVariables, jump, prompts);

  std::vector<LabelRule> colourBars, volumeBars;
  for (int bar = 0; bar < 4; ++bar) colourBars.push_back({kSystemColourFirst + bar, kLabelPart, Place::Over});
  colourBars.push_back({kSystemFont, kLabelPart, Place::Over});
  for (int bar = 0; bar < 4; ++bar)
    for (auto [part, place] : {std::pair{kLabelPart, Place::Before}, std::pair{kStartLabelPart, Place::AtStart},
                               std::pair{kEndLabelPart, Place::AtEnd}})
      volumeBars.push_back({kSoundVolumeFirst + bar, part, place});
  std::vector<LabelRule> debugLabels;
  for (int id :
       {int(kDebugVariableName), int(kDebugValue), int(kDebugLabel), int(kDebugLine), int(kDebugCharacter),
        int(kDebugBackground), int(kDebugSecondCharacter), int(kDebugMusic), int(kDebugEffect1), int(kDebugEffect2)})
    debugLabels.push_back({id, kLabelPart, Place::Before});
  // more comes in by value and is extended by first to last, both included: range(3, 5, {1}) gives
  // 1, 3, 4, 5. The ids between the two names must therefore be consecutive and belong to the
  // dialog.
  auto range = [](int first, int last, std::vector<int> more) {
    for (int id = first; id <= last; ++id) more.push_back(id);
    return more;
  };

  const Layout layouts[] = {
      {"system settings", [&] { return std::make_unique<SystemSettingsDialog>(system); },
       range(kSystemWindowed, kSystemFont, {kSystemStopSkip, kSystemCancelSkip, kSystemPreview, 1}), colourBars, 4},
      {"sound settings", [&] { return std::make_unique<SoundSettingsDialog>(sound); },
       range(kSoundVoiceOn, kSoundTestEffect, {1}), volumeBars, 4},
      {"hero name",
       [&] { return std::make_unique<HeroNameDialog>(hero); },
       {kHeroNameFirst, kHeroNameSecond, 1, 2},
       {{kHeroNameFirst, kLabelPart, Place::Before}, {kHeroNameSecond, kLabelPart, Place::Before}},
       0},
      {"debug window", [&] { return std::make_unique<DebugWindowDialog>(debug); },
       range(kDebugVariableName, kDebugLine, {2}), debugLabels, 3},
  };
  for (const Layout& layout : layouts) Check(layout);
}

}  // namespace
