/*
 * Puts a one-pixel DIB surface into the global surface table, marks it lost and sends the main
 * window a deactivation and then an activation. The surface must stay lost after the first and be
 * usable, with its pixel back, after the second.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/main_window.h"
#include "platform/bitmap_info.h"
#include "platform/device_surface.h"
#include "platform/window_message.h"
#include "surface/surface_table.h"

// Activation reloads the table's lost surfaces; deactivation leaves them alone.
TEST(MainWindowActivation, RestoresLostSurfacesOfTheTable) {
  ClearSurfaceTable();
  // A 1 x 1 24-bit DIB: blue 1, green 2, red 3.
  BitmapInfoHeader h;
  h.width = 1;
  h.height = 1;
  h.bitCount = 24;
  std::vector<uint8_t> dib(sizeof h);
  std::memcpy(dib.data(), &h, sizeof h);
  // Three colour bytes and one of padding, since DIB rows fill whole groups of four bytes.
  dib.insert(dib.end(), {1, 2, 3, 0});
  MemoryDevice device(32);
  SurfaceRecord& record = SurfaceTable[7];
  record.kind = kSurfaceMemoryDib;
  record.dib = dib.data();
  record.dibSize = dib.size();
  record.device = &device;
  auto* surface = static_cast<MemorySurface*>(surface_restore(record));
  ASSERT_NE(surface, nullptr);
  surface->Lose();

  MainWindow window;
  window.HandleMessage(WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(window.Active());
  EXPECT_EQ(surface->IsLost(), kDeviceSurfaceLost);
  window.HandleMessage(WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(window.Active());
  EXPECT_EQ(surface->IsLost(), kDeviceOk);
  EXPECT_EQ(surface->Row(0)[0], 1);
  EXPECT_EQ(surface->Row(0)[2], 3);
  ClearSurfaceTable();
  // The record still points at the local DIB and device, so it is emptied before they go out of
  // scope.
  record = SurfaceRecord{};
}
