// The root layer of dirty-rectangle rendering: it owns the back surface and the dirty list, redraws
// each collected rectangle from the tree and presents it.
#pragma once
#include <cstdint>
#include <memory>

#include "scene/dirty_rect_list.h"
#include "scene/draw_context.h"
#include "scene/layer.h"

class CellSprite;
class Presenter;
class Surface;
struct SpriteCell;

class Screen : public Layer {
 public:
  // With a source surface, a cursor sprite of the given cell (the whole surface for null) that the
  // window may show in place of the system pointer; it is not part of the tree.
  Screen(Surface* source, const SpriteCell* cell);
  ~Screen() override;

  // Re-creates the back surface at w x h and redraws all of it with the next frame. A size that
  // cannot be made leaves an empty screen.
  virtual void SetSize(int32_t width, int32_t height);
  // A new copy of the whole picture, owned by the caller; none here.
  virtual Surface* Snapshot() { return nullptr; }

  // Collects the changed sprites' rectangles (everything when full), then clears, redraws and (with
  // blit) presents each rectangle in the list. Neither commits nor empties the list.
  void Render(Presenter* presenter, int full, DrawContext* context, int blit);
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override;
  // A screen inside another's tree renders on its own: the look ahead stops here.
  bool FindCover(const Rect&, const Surface*, const Node**) const override { return false; }

  DirtyRectList* DirtyList() const { return list_.get(); }
  Surface* BackSurface() const { return back_; }
  const Rect& ScreenRect() const { return screenRect_; }
  CellSprite* CursorSprite() const { return cursor_; }
  int32_t MergeSetting() const { return merge_; }
  void SetMergeSetting(int32_t merge) { merge_ = merge; }
  // Frames skipped after each presented frame, and frames still to skip.
  int32_t SkipInterval() const { return skipInterval_; }
  int32_t SkipCounter() const { return skipCounter_; }
  void SetSkip(int32_t interval, int32_t counter) {
    skipInterval_ = interval;
    skipCounter_ = counter;
  }

 protected:
  // Takes ownership of one reference of the surface (releasing the one held before).
  void SetBackSurface(Surface* surface);
  void ResetList() { list_->Reset(merge_); }

  CellSprite* cursor_ = nullptr;
  std::unique_ptr<DirtyRectList> list_;
  int32_t merge_ = 0;
  int32_t skipInterval_ = 0;
  int32_t skipCounter_ = 0;
  Surface* back_ = nullptr;
  bool backDcHeld_ = false;
  Rect screenRect_;
};
