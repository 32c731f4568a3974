// A sprite that shows one rectangle ("cell") of a surface sheet: a background, a character, one
// button of a sheet.
#pragma once
#include <cstdint>

#include "pixel/blt_params.h"
#include "scene/sprite_base.h"
#include "surface/sprite_cell.h"

class Surface;

// The cell that shows a whole surface (all zero for null).
SpriteCell WholeSurfaceCell(const Surface* surface);

class CellSprite : public SpriteBase {
 public:
  static constexpr int16_t kDefaultLevel = 32;

  // The surface is not reference-counted by the sprite. A null cell shows the whole surface.
  CellSprite(Surface* surface, const SpriteCell* cell, uint32_t bltMode);
  ~CellSprite() override;

  // Replaces the surface (no reference is taken) and keeps the cell.
  void SetSurface(Surface* surface);
  // Null shows the whole current surface; null without a surface does nothing.
  void SetCell(const SpriteCell* cell);
  void GetCell(SpriteCell* out) const;
  Surface* GetSurface() const { return surface_; }
  const SpriteCell& Cell() const { return cell_; }
  BltParams& Params() { return params_; }
  // When set, the sprite releases its surface when replacing it or when destroyed.
  void SetOwnsSurface(int owns) { owns_ = owns; }

  // Position through the collection pass's matrix, less the cell's offsets, by the cell's size.
  void CalcBounds(Screen* screen, Rect* out) override;
  // The cell at the collected bounds, clipped to the rectangle being redrawn; nothing while the
  // context names a cover that comes later.
  void Draw(DrawContext* context) override;
  // A cover when its blit is a plain copy (the result does not depend on what lies below) that
  // writes every pixel of clip.
  bool FindCover(const Rect& clip, const Surface* target, const Node** cover) const override;
  int HandleMessage(uint32_t message, MsgArg a, MsgArg b) override;

 protected:
  Surface* surface_;
  SpriteCell cell_;
  int32_t owns_ = 0;
  BltParams params_;

  // The whole bounds, or only the part whose surface pixels changed when nothing else did.
  void AddBounds(DirtyRectList* list, const Rect& bounds) override;

 private:
  int HitTest(Point* point, Node** result);
};
