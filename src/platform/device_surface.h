// Stand-in for display-memory surfaces: a surface the display may take away ("lost") and give back
// with undefined contents ("restored"), written through a lock. The device that makes them decides
// their pixel depth. Only the in-memory form exists: the window draws through its own textures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int32_t kDeviceOk = 0;
inline constexpr int32_t kDeviceFailed = int32_t(0x80004005);
inline constexpr int32_t kDeviceSurfaceLost = int32_t(0x887601C2);
inline constexpr int32_t kDeviceStillDrawing = int32_t(0x8876021C);

// Capability flags of a new surface.
inline constexpr uint32_t kCapsOffscreenPlain = 0x40;
inline constexpr uint32_t kCapsTexture = 0x1000;

class DeviceSurface {
 public:
  virtual ~DeviceSurface() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // 8 (palette indices), 16 (5-6-5), 24 (blue, green, red) or 32 (red << 16 | green << 8 | blue).
  virtual int Bpp() const = 0;
  virtual uint32_t Caps() const = 0;
  // kDeviceSurfaceLost while the memory is gone, else kDeviceOk.
  virtual int32_t IsLost() const = 0;
  // Memory again for a lost surface (contents undefined); kDeviceOk also when it was not lost.
  virtual int32_t Restore() = 0;
  // The whole surface for writing: its top row and the byte distance between rows. Fails with
  // kDeviceSurfaceLost, kDeviceStillDrawing (try again) or kDeviceFailed (already locked).
  virtual int32_t Lock(uint8_t** bits, int32_t* pitch) = 0;
  virtual int32_t Unlock() = 0;
};

class SurfaceDevice {
 public:
  virtual ~SurfaceDevice() = default;
  // A surface of width x height with the capability flags; null when it cannot be made.
  virtual std::unique_ptr<DeviceSurface> CreateSurface(int32_t width, int32_t height, uint32_t caps) = 0;
};

// Surfaces in ordinary memory, with the hooks the tests drive.
class MemorySurface : public DeviceSurface {
 public:
  // Rows of width * bytes rounded up to 4, plus extraPitch bytes.
  MemorySurface(int32_t width, int32_t height, int bpp, uint32_t caps, int32_t extraPitch = 0);
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  int Bpp() const override { return bpp_; }
  uint32_t Caps() const override { return caps_; }
  int32_t IsLost() const override { return lost_ ? kDeviceSurfaceLost : kDeviceOk; }
  int32_t Restore() override;
  int32_t Lock(uint8_t** bits, int32_t* pitch) override;
  int32_t Unlock() override;

  // The display takes the memory: the contents are gone.
  void Lose() { lost_ = true; }
  // The next n locks answer kDeviceStillDrawing.
  void SetBusyLocks(int64_t n) { busyLocks_ = n; }
  int64_t LockAttempts() const { return lockAttempts_; }
  int Restores() const { return restores_; }
  bool IsLocked() const { return locked_; }
  int32_t Pitch() const { return pitch_; }
  const uint8_t* Row(int32_t y) const { return memory_.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch_); }

 private:
  int32_t width_, height_;
  int bpp_;
  uint32_t caps_;
  int32_t pitch_;
  std::vector<uint8_t> memory_;
  bool lost_ = false;
  bool locked_ = false;
  int64_t busyLocks_ = 0;
  int64_t lockAttempts_ = 0;
  int restores_ = 0;
};

class MemoryDevice : public SurfaceDevice {
 public:
  explicit MemoryDevice(int bpp, int32_t extraPitch = 0) : bpp_(bpp), extraPitch_(extraPitch) {}
  // Null for sides of 0 or less or above 32767, more than 512 MiB, a depth other than 8, 16, 24 or
  // 32, or while creation is made to fail.
  std::unique_ptr<DeviceSurface> CreateSurface(int32_t width, int32_t height, uint32_t caps) override;
  void SetFailCreate(bool fail) { failCreate_ = fail; }
  int Created() const { return created_; }

 private:
  int bpp_;
  int32_t extraPitch_;
  bool failCreate_ = false;
  int created_ = 0;
};
