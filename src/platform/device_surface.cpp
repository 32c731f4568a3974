/*
 * Implements surfaces in ordinary memory that can act lost or busy as display memory does.
 * MemoryDevice checks size, depth and padding before it builds a MemorySurface, whose constructor
 * checks nothing. Once a surface is lost, Lock fails until Restore is called.
 */
#include "platform/device_surface.h"

#include <cstring>

namespace {
constexpr int32_t kMaxSide = 32767;
constexpr size_t kMaxBytes = size_t{512} << 20;
// What a restored surface holds until it is filled again.
constexpr uint8_t kRestoredFill = 0xCD;
}  // namespace

// A width of 5 at 24 bits is 15 bytes, rounded up to 16 before extraPitch is added. memory_ is
// sized from pitch_, so pitch_ must stay declared before it.
MemorySurface::MemorySurface(int32_t width, int32_t height, int bpp, uint32_t caps, int32_t extraPitch)
    : width_(width),
      height_(height),
      bpp_(bpp),
      caps_(caps),
      pitch_(((width * (bpp / 8) + 3) & ~3) + extraPitch),
      memory_(static_cast<size_t>(pitch_) * static_cast<size_t>(height)) {}

int32_t MemorySurface::Restore() {
  if (lost_) {
    std::memset(memory_.data(), kRestoredFill, memory_.size());
    lost_ = false;
    ++restores_;
  }
  return kDeviceOk;
}

int32_t MemorySurface::Lock(uint8_t** bits, int32_t* pitch) {
  ++lockAttempts_;
  if (lost_) return kDeviceSurfaceLost;
  if (locked_) return kDeviceFailed;
  // Each busy answer uses up one of the set count, so a caller that keeps trying gets through in
  // the end.
  if (busyLocks_ > 0) {
    --busyLocks_;
    return kDeviceStillDrawing;
  }
  locked_ = true;
  *bits = memory_.data();
  *pitch = pitch_;
  return kDeviceOk;
}

int32_t MemorySurface::Unlock() {
  if (!locked_) return kDeviceFailed;
  locked_ = false;
  return kDeviceOk;
}

std::unique_ptr<DeviceSurface> MemoryDevice::CreateSurface(int32_t width, int32_t height, uint32_t caps) {
  if (failCreate_) return nullptr;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (bpp_ != 8 && bpp_ != 16 && bpp_ != 24 && bpp_ != 32) return nullptr;
  if (extraPitch_ < 0 || extraPitch_ > 1024) return nullptr;
  // This must match the constructor's pitch. It is computed in size_t so that the product with the
  // height can be compared with the limit before anything is allocated.
  const size_t pitch = ((static_cast<size_t>(width) * static_cast<size_t>(bpp_ / 8) + 3) & ~size_t{3}) + extraPitch_;
  if (pitch * static_cast<size_t>(height) > kMaxBytes) return nullptr;
  ++created_;
  return std::make_unique<MemorySurface>(width, height, bpp_, caps, extraPitch_);
}
