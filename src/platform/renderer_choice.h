// Which render driver the game window takes, decided from what can be found before any driver is
// loaded. SDL's own choice on Linux is OpenGL; where OpenGL could only rasterize on the processor
// (no GPU device on the machine: Mesa's llvmpipe under Xvfb or without a GPU driver), SDL's software
// renderer does the same work much cheaper, and loading the OpenGL stack only to find that out costs
// tens of milliseconds and megabytes that stay mapped. Where a GPU might draw, the window still
// creates SDL's choice and asks OpenGL which renderer it got.
#pragma once
#include <string>
#include <vector>

struct RendererFacts {
  int requestedIndex = -1;           // a driver picked by the player, or -1 for SDL's choice
  std::vector<std::string> drivers;  // SDL's render drivers, in SDL's order
  std::string hintedDriver;          // the render-driver hint of the environment, empty when unset
  std::string videoDriver;           // SDL's video driver ("x11", "wayland", "dummy"...)
  std::string displayName;           // the X display named by the environment (x11 only)
  std::vector<std::string> devices;  // GPU device nodes found: "dri/renderD128", "dri/card0", "nvidia0"...
};

enum class RendererPlan {
  Given,        // the requested driver, as it is
  SdlChoice,    // SDL's choice, kept whatever it is
  ProbeOpenGl,  // SDL's choice; when that is OpenGL on the processor, the software driver instead
  Software,     // the software driver at once, OpenGL never loaded
};

struct RendererChoice {
  RendererPlan plan = RendererPlan::SdlChoice;
  int index = -1;  // the driver to create (-1: SDL's choice)
  bool operator==(const RendererChoice&) const = default;
};

RendererChoice ChooseRenderer(const RendererFacts& facts);

// The GPU device nodes under /dev (the names RendererFacts::devices holds).
std::vector<std::string> FindGpuDevices();
