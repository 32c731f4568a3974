// Typed owners for what a command builds for the time it runs, on the owning holder: a sprite kept
// as its own class (destroyed when the holder goes) and a surface (released), also when a
// ScriptException unwinds the command.
#pragma once
#include "game/owning_holders.h"
#include "surface/surface.h"

namespace holder_free {
template <typename T>
void DestroyTypedNode(T* node) {
  node->Destroy();
}
inline void ReleaseSurface(Surface* surface) { surface->Release(); }
}  // namespace holder_free

// Canvas sprites and text panes leave with their last reference (their Destroy is Release).
template <typename T>
using TypedNodeHolder = OwningHolder<T, holder_free::DestroyTypedNode<T>>;
using SurfaceHolder = OwningHolder<Surface, holder_free::ReleaseSurface>;
