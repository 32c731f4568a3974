#include "platform/renderer_choice.h"

#include <dirent.h>

#include <algorithm>

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsOpenGl(const std::string& driver) { return StartsWith(driver, "opengl"); }

// A render node, a display card or the proprietary driver's device: a GPU may draw.
bool IsGpuDevice(const std::string& name) {
  return StartsWith(name, "dri/renderD") || StartsWith(name, "dri/card") || StartsWith(name, "nvidia");
}

// An X display on another host (ssh forwarding, a remote server) may draw with that host's GPU.
bool LocalDisplay(const RendererFacts& f) {
  if (f.videoDriver != "x11") return true;
  const size_t colon = f.displayName.rfind(':');
  if (colon == std::string::npos) return true;
  const std::string host = f.displayName.substr(0, colon);
  return host.empty() || host == "unix";
}

}  // namespace

RendererChoice ChooseRenderer(const RendererFacts& f) {
  if (f.requestedIndex >= 0) return {RendererPlan::Given, f.requestedIndex};
  const auto software = std::find(f.drivers.begin(), f.drivers.end(), "software");
  if (software == f.drivers.end()) return {RendererPlan::SdlChoice, -1};
  // A driver the environment names, a GPU that may draw and a display elsewhere keep SDL's choice,
  // asked afterwards whether it draws on the processor.
  if (!f.hintedDriver.empty() || std::any_of(f.devices.begin(), f.devices.end(), IsGpuDevice) || !LocalDisplay(f))
    return {RendererPlan::ProbeOpenGl, -1};
  // SDL tries its drivers in order: every one before the software driver must be OpenGL, which
  // here can only rasterize on the processor (or not load at all, leaving SDL the software one).
  if (!std::all_of(f.drivers.begin(), software, IsOpenGl)) return {RendererPlan::ProbeOpenGl, -1};
  return {RendererPlan::Software, static_cast<int>(software - f.drivers.begin())};
}

std::vector<std::string> FindGpuDevices() {
  std::vector<std::string> found;
  auto scan = [&](const char* folder, const char* prefix, const char* tag) {
    DIR* dir = opendir(folder);
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && StartsWith(name, prefix)) found.push_back(tag + name);
    }
    closedir(dir);
  };
  scan("/dev/dri", "", "dri/");
  scan("/dev", "nvidia", "");
  std::sort(found.begin(), found.end());
  return found;
}
