// Owning holders for what a command builds for the time it runs: a node destroyed and a surface
// released when the holder goes, also when a ScriptException unwinds the command.
#pragma once
#include <memory>

#include "scene/node.h"
#include "surface/surface.h"

struct NodeDestroyer {
  void operator()(Node* node) const { node->Destroy(); }
};
// Canvas sprites and text panes leave with their last reference (their Destroy is Release).
template <typename T>
using NodeHolder = std::unique_ptr<T, NodeDestroyer>;

struct SurfaceReleaser {
  void operator()(Surface* surface) const { surface->Release(); }
};
using SurfaceHolder = std::unique_ptr<Surface, SurfaceReleaser>;
