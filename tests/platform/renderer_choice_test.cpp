/*
 * Runs ChooseRenderer over a table of invented facts, so the decision is checked without needing a
 * display or a GPU, then checks the form of the names FindGpuDevices returns on the machine at
 * hand. In the table a driver index from the player wins even without a GPU, and software is
 * picked outright only where it heads the list or nothing found points to a GPU.
 */
#include "platform/renderer_choice.h"

#include <gtest/gtest.h>

namespace {
using Plan = RendererPlan;
// The order matters: the expected indexes are positions in this list, so software is 2.
const std::vector<std::string> kLinux = {"opengl", "opengles2", "software"};

// Rows fill facts by position: the player's index or -1, the drivers, the environment's driver,
// the video driver, the display and the devices. An index of -1 in choice means no driver is fixed
// yet.
struct Case {
  const char* what;
  RendererFacts facts;
  RendererChoice choice;
};
}  // namespace

TEST(RendererChoice, DecidedFromWhatWasFound) {
  // With no devices, ":0" and "unix:0.0" give software, but "localhost:10.0" gives the probe. A
  // bare "dri/by-path" does not count as a GPU.
  const Case cases[] = {
      {"no GPU device under X: software, OpenGL never loaded", {-1, kLinux, "", "x11", ":0", {}}, {Plan::Software, 2}},
      {"no GPU device, only other nodes", {-1, kLinux, "", "x11", ":1", {"dri/by-path"}}, {Plan::Software, 2}},
      {"no GPU device under Wayland", {-1, kLinux, "", "wayland", "", {}}, {Plan::Software, 2}},
      {"no GPU device under dummy video", {-1, kLinux, "", "dummy", "", {}}, {Plan::Software, 2}},
      {"a local socket display", {-1, kLinux, "", "x11", "unix:0.0", {}}, {Plan::Software, 2}},
      {"a render node: asked after SDL's choice",
       {-1, kLinux, "", "x11", ":0", {"dri/renderD128"}},
       {Plan::ProbeOpenGl, -1}},
      {"a display card only", {-1, kLinux, "", "x11", ":0", {"dri/card0"}}, {Plan::ProbeOpenGl, -1}},
      {"the proprietary driver's devices",
       {-1, kLinux, "", "x11", ":0", {"nvidia0", "nvidiactl"}},
       {Plan::ProbeOpenGl, -1}},
      {"a forwarded display may draw on its own host",
       {-1, kLinux, "", "x11", "localhost:10.0", {}},
       {Plan::ProbeOpenGl, -1}},
      {"a remote display", {-1, kLinux, "", "x11", "host.example:0", {}}, {Plan::ProbeOpenGl, -1}},
      {"a driver the environment names", {-1, kLinux, "opengl", "x11", ":0", {}}, {Plan::ProbeOpenGl, -1}},
      {"the environment names software", {-1, kLinux, "software", "x11", ":0", {}}, {Plan::ProbeOpenGl, -1}},
      {"a driver before software that is not OpenGL",
       {-1, {"opengl", "directfb", "software"}, "", "x11", ":0", {}},
       {Plan::ProbeOpenGl, -1}},
      {"software first", {-1, {"software", "opengl"}, "", "x11", ":0", {}}, {Plan::Software, 0}},
      {"no software driver", {-1, {"opengl", "opengles2"}, "", "x11", ":0", {}}, {Plan::SdlChoice, -1}},
      {"the player's pick in the driver dialog", {0, kLinux, "", "x11", ":0", {}}, {Plan::Given, 0}},
      {"the player's pick of software", {2, kLinux, "", "x11", ":0", {"dri/renderD128"}}, {Plan::Given, 2}},
      {"the player's pick without a GPU", {1, kLinux, "", "x11", ":0", {}}, {Plan::Given, 1}},
  };
  for (const Case& c : cases) {
    const RendererChoice got = ChooseRenderer(c.facts);
    EXPECT_EQ(got.plan, c.choice.plan) << c.what;
    EXPECT_EQ(got.index, c.choice.index) << c.what;
  }
}

TEST(RendererChoice, GpuDevicesAreNamedUnderDev) {
  // Without a GPU the list may be empty, and the test then passes with nothing checked.
  for (const std::string& name : FindGpuDevices())
    EXPECT_TRUE(name.rfind("dri/", 0) == 0 || name.rfind("nvidia", 0) == 0) << name;
}
