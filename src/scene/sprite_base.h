// The drawable leaf of dirty-rectangle rendering: it remembers the screen rectangle it occupied when
// last drawn and the one it occupies now, and reports both while it has pending changes.
#pragma once
#include <cstdint>

#include "platform/rect.h"
#include "scene/transform_node.h"

class DirtyRectList;
class Screen;

class SpriteBase : public TransformNode {
 public:
  SpriteBase() = default;

  // (x, y, x, y) of the position truncated toward zero.
  virtual void GetPosRect(Rect* out);
  // The sprite's screen rectangle during a collection pass; nothing here.
  virtual void CalcBounds(Screen* screen, Rect* out);
  virtual void MarkChanged(uint32_t bits) { pending_ |= bits; }

  void SetPosPt(const Point* point) override;
  void SetPos(float x, float y) override;
  void SetFlags(uint16_t mask, int on) override;
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override;

  uint32_t Pending() const { return pending_; }
  const Rect& LastBounds() const { return lastBounds_; }
  const Rect& NewBounds() const { return newBounds_; }

 protected:
  // How the collection pass adds one of the sprite's rectangles to the list.
  virtual void AddBounds(DirtyRectList* list, const Rect& bounds);

  uint32_t pending_ = 0;
  Rect lastBounds_;
  Rect newBounds_;
};
