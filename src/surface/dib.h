// A device-independent bitmap with its header block (the 40-byte header and the colour table), the
// pixel memory and, on demand, a memory device context that draws into it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/bitmap_info.h"

class Archive;
class DibSection;
class MemoryDC;
class PackedDib;

class Dib {
 public:
  explicit Dib(int bpp);
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  virtual ~Dib();

  // A bitmap of width x height pixels (a negative height gives top-down rows). 1 on success; 0, with
  // no header and no pixels left, when the size cannot be held.
  virtual int Create(int32_t width, int32_t height);
  // Create without clearing the new pixels, for a writer that fills every byte of them.
  int CreateUncleared(int32_t width, int32_t height);
  // Writes the picture as a 24-bit BMP file; 1 when the whole file was written, else 0.
  int SaveBmp(std::string_view path) const;
  // The memory DC with the bitmap selected; nested calls share it. Null when it cannot be made.
  MemoryDC* GetDC();
  // Gives one GetDC back; answers the count still outstanding.
  int ReleaseDC();

  // Packed DIBs into this bitmap, re-created at the source's size, image row 0 at the top. The block
  // holds the 40-byte header and colour table and, when bits is null, the rows after them; with bits,
  // bitsSize bytes of rows. 1 when converted, 0 for a block too short for what its header says, a
  // source depth or compression that cannot be read, or a size that cannot be created.
  int ConvertTo16(const void* block, size_t blockSize, const void* bits = nullptr, size_t bitsSize = 0);
  int ConvertTo32(const void* block, size_t blockSize, const void* bits = nullptr, size_t bitsSize = 0);

  // A packed DIB converted to this object's depth (ConvertTo16 or ConvertTo32); 0 for a depth other
  // than 16 or 32 or a block that does not convert.
  int LoadBitmap(const void* block, size_t blockSize, const void* bits = nullptr, size_t bitsSize = 0);
  int LoadBitmap(const PackedDib& dib);
  // A BMP file image: its rows from the file header's bits offset. 0 for a file BmpInfoFromFile
  // refuses or a depth other than 16 or 32.
  int LoadBmp(const void* file, size_t size);
  // The whole file, from the archive (a missing entry throws the archive's error) or, without one,
  // from the disk (a missing file answers 0), by its first bytes: "BM" a BMP file, bytes 1 to 3
  // "PNG" a PNG file, "HBM" on a 16-bit object an HBM file. 1 when loaded, else 0.
  int LoadFile(Archive* archive, std::string_view name);
  // An HBM file image (16-bit object only); its height is created as stored, so a negative one gives
  // top-down rows. 0 for a short file, a width of 0 or less, a height of 0, data that does not
  // inflate to at least the rows (more is ignored), or a size that cannot be created.
  int LoadHbm(const void* file, size_t size);

  // Row stride in bytes: negative for bottom-up rows, positive for top-down ones; 0 without a header.
  int32_t GetPitch() const;
  int32_t GetAbsPitch() const;
  int32_t GetWidth() const { return header_ ? Header()->width : 0; }
  int32_t GetHeight() const { return header_ ? Header()->height : 0; }  // as stored
  int32_t GetRows() const;                                              // abs(height)
  int GetBpp() const { return header_ ? Header()->bitCount : 0; }
  int DepthRequested() const { return bpp_; }

  // Pixel (x, y), y counted from the top row. Not bounds-checked: callers clip.
  uint8_t* PixelAddress(int32_t x, int32_t y) const;

  // The header block (header then colour table) and the pixel rows as they lie in memory.
  const BitmapInfoHeader* Header() const;
  const uint8_t* HeaderBlock() const { return header_.get(); }
  size_t HeaderBlockSize() const { return headerSize_; }
  uint8_t* Bits() const { return bits_; }
  size_t ImageBytes() const;
  int DcLockCount() const { return dcLocks_; }

 private:
  void FreeBitmap();
  template <int kDepth>
  int ConvertFrom(const void* block, size_t blockSize, const void* bits, size_t bitsSize);

  std::unique_ptr<DibSection> bitmap_;
  DibSection* previous_ = nullptr;  // what the memory DC held before the bitmap
  std::unique_ptr<uint8_t[]> header_;
  size_t headerSize_ = 0;
  uint8_t* bits_ = nullptr;
  std::unique_ptr<MemoryDC> dc_;
  int dcLocks_ = 0;
  int bpp_;
  bool uncleared_ = false;  // the Create running leaves the pixels as allocated
};
