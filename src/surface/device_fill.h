// Device surfaces made and filled from DIBs and BMP file images, and the small free-list utility
// the display uses. A DIB is a block holding its 40-byte header and colour table; its rows follow
// the table unless they are given apart. Every size is checked against the bytes given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class DeviceSurface;
class SurfaceDevice;

// The capability flags a surface is created with: the texture flag alone when asked for, else the
// flags given with the off-screen flag.
uint32_t SurfaceCreationCaps(uint32_t caps);

// The copies restore the surface, lock it (a lock still busy is tried again, a bounded number of
// times), copy and unlock; they answer the lock's result, or kDeviceFailed, with nothing copied,
// when the image is unreadable or the surface has another depth. The image's rows are copied top
// row first into the surface's rows, as many rows and columns as both have.
// 8-bit DIB into an 8-bit surface, byte for byte.
int32_t CopyDib8ToSurface(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits, size_t bitsSize);
// 24-bit DIB into a 24-bit surface, three bytes a pixel.
int32_t CopyDib24ToSurface(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits, size_t bitsSize);
// The 24-bit BMP file image's header and rows through CopyDib24ToSurface.
int32_t CopyBmp24ToSurface(DeviceSurface* surface, const void* file, size_t size);
// 24-bit DIB into a 32-bit surface: red << 16 | green << 8 | blue.
int32_t CopyDib24ToSurface32(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits,
                             size_t bitsSize);
// Any readable DIB (1, 4, 8, 16, 24 or 32 bits) converted colour by colour into a 16-, 24- or
// 32-bit surface. An 8-bit surface takes only 8-bit images (there is no palette to match against).
int32_t CopyDibConverted(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits, size_t bitsSize);

// Fills an existing surface by the image's and the surface's depths: 8 into 8, 24 into 32 and 24
// into 24 by the copies above, any other pair through CopyDibConverted.
int32_t ReloadSurfaceFromDib(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits,
                             size_t bitsSize);
int32_t ReloadSurfaceFromBmp(DeviceSurface* surface, const void* file, size_t size);
// A surface of the image's size with SurfaceCreationCaps(caps), filled as the reload (whose result
// is not used); null when the header gives no size or the device makes no surface.
std::unique_ptr<DeviceSurface> CreateSurfaceFromDib(SurfaceDevice* device, const void* dib, size_t dibSize,
                                                    const void* bits, size_t bitsSize, uint32_t caps);
std::unique_ptr<DeviceSurface> CreateSurfaceFromBmp(SurfaceDevice* device, const void* file, size_t size,
                                                    uint32_t caps);

// A two-word node of a singly linked free list.
struct FreeListNode {
  FreeListNode* next;
  uintptr_t value;
};
// Links n nodes from node n - 1 down to node 0 (whose link is null); every second word becomes 0.
void InitFreeList(FreeListNode* nodes, int n);
