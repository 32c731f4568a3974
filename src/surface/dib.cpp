/*
 * Owns one bitmap at a time, made of a header block with a grey colour table and of the pixel
 * memory, and lends out a memory DC that draws into it. Create replaces both parts and switches a
 * DC still on loan to the new bitmap. The first GetDC builds the DC, and the last matching
 * ReleaseDC destroys it. PixelAddress hides whether rows are stored bottom-up or top-down, and
 * SaveBmp depends on that.
 */
#include "surface/dib.h"

#include <new>
#include <vector>

#include "platform/dib_section.h"
#include "platform/file.h"
#include "platform/memory_dc.h"
#include "surface/pixel_format.h"

Dib::Dib(int bpp) : bpp_(bpp) {}

Dib::~Dib() {
  // The DC must let go of the bitmap and be destroyed before the bitmap is, so that it never
  // refers to freed pixels.
  if (previous_ && dc_) dc_->SelectBitmap(previous_);
  dc_.reset();
  bitmap_.reset();
}

const BitmapInfoHeader* Dib::Header() const {
  return header_ ? std::launder(reinterpret_cast<const BitmapInfoHeader*>(header_.get())) : nullptr;
}

int32_t Dib::GetRows() const {
  const int32_t h = GetHeight();
  return h < 0 ? -h : h;
}

int32_t Dib::GetAbsPitch() const {
  if (!header_) return 0;
  const auto row = DibRowBytes(Header()->width, Header()->bitCount);
  return row ? static_cast<int32_t>(*row) : 0;
}

int32_t Dib::GetPitch() const {
  const int32_t stride = GetAbsPitch();
  return GetHeight() > 0 ? -stride : stride;
}

size_t Dib::ImageBytes() const { return static_cast<size_t>(GetAbsPitch()) * static_cast<size_t>(GetRows()); }

// With a positive height, row 0 lies last in memory: for 24 bits, 3 rows and a stride of 8, pixel
// (1, 0) is at byte 2 * 8 + 3 = 19.
uint8_t* Dib::PixelAddress(int32_t x, int32_t y) const {
  const ptrdiff_t stride = GetAbsPitch();
  const ptrdiff_t row = GetHeight() > 0 ? GetRows() - 1 - ptrdiff_t{y} : ptrdiff_t{y};
  return bits_ + row * stride + ptrdiff_t{x} * GetBpp() / 8;
}

// Keeps dc_ and previous_, so that Create can select its new bitmap into the same DC.
void Dib::FreeBitmap() {
  if (dc_ && bitmap_ && previous_) dc_->SelectBitmap(previous_);
  bitmap_.reset();
  bits_ = nullptr;
  header_.reset();
  headerSize_ = 0;
}

int Dib::Create(int32_t width, int32_t height) {
  // The old bitmap goes too: a failed re-create must not leave stale pixels to draw through.
  FreeBitmap();
  const uint32_t entries = DefaultColourEntries(bpp_);
  headerSize_ = sizeof(BitmapInfoHeader) + entries * sizeof(RgbQuad);
  header_.reset(new uint8_t[headerSize_]);
  auto* h = new (header_.get()) BitmapInfoHeader{};
  h->width = width;
  h->height = height;
  h->bitCount = static_cast<uint16_t>(bpp_);
  // Spreads the greys over 0 to 255: 16 entries step by 17, so the last is 15 * 17 = 255.
  const int step = entries == 2 ? 255 : entries == 16 ? 17 : 1;
  auto* table = new (header_.get() + sizeof(BitmapInfoHeader)) RgbQuad[entries];
  for (uint32_t i = 0; i < entries; ++i) {
    const auto grey = static_cast<uint8_t>(i * step);
    table[i] = {grey, grey, grey, 0};
  }

  bitmap_ = DibSection::Create(*h, !uncleared_);
  if (!bitmap_) {
    header_.reset();
    headerSize_ = 0;
    return 0;
  }
  bits_ = bitmap_->Bits();
  // A DC already handed out keeps drawing into this object's current bitmap.
  if (dc_) {
    DibSection* before = dc_->SelectBitmap(bitmap_.get());
    if (!previous_) previous_ = before;
  }
  return 1;
}

// Create is virtual with a fixed signature, so the request travels in a member that is reset
// afterwards.
int Dib::CreateUncleared(int32_t width, int32_t height) {
  uncleared_ = true;
  const int created = Create(width, height);
  uncleared_ = false;
  return created;
}

MemoryDC* Dib::GetDC() {
  if (dcLocks_ != 0) {
    ++dcLocks_;
    return dc_.get();
  }
  if (!bitmap_) return nullptr;
  auto dc = MemoryDC::Create();
  DibSection* previous = dc->SelectBitmap(bitmap_.get());
  if (!previous) return nullptr;
  // The members change only once the bitmap is selected; on the null return above, the local DC is
  // simply destroyed.
  dc_ = std::move(dc);
  previous_ = previous;
  dcLocks_ = 1;
  return dc_.get();
}

int Dib::ReleaseDC() {
  if (!dc_) return dcLocks_;
  if (dcLocks_ != 0 && --dcLocks_ == 0) {
    dc_->SelectBitmap(previous_);
    dc_.reset();
    previous_ = nullptr;
  }
  return dcLocks_;
}

namespace {

void PutLE16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}

}  // namespace

int Dib::SaveBmp(std::string_view path) const {
  File file = File::CreateWrite(path);
  if (!file) return 0;
  const int32_t width = GetWidth();
  const int32_t rows = GetRows();
  // Rows are padded to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16 in the file.
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;

  std::vector<uint8_t> out;
  out.reserve(54);
  PutLE16(out, 0x4D42);
  // 54 is the 14-byte file header plus the 40-byte bitmap header; no colour table is written at 24
  // bits.
  PutLE32(out, static_cast<uint32_t>(rowBytes * static_cast<size_t>(rows) + 54));
  PutLE32(out, 0);
  PutLE32(out, 54);
  BitmapInfoHeader info;
  info.width = width;
  info.height = rows;  // the rows below are always written bottom-up
  info.bitCount = 24;
  const auto* raw = reinterpret_cast<const uint8_t*>(&info);
  out.insert(out.end(), raw, raw + sizeof info);
  bool ok = file.Write(out.data(), out.size());

  // Rows go out bottom row first, as BMP stores them, whichever way the bitmap holds them.
  const int bpp = GetBpp();
  const RgbQuad* table = header_ ? reinterpret_cast<const RgbQuad*>(header_.get() + sizeof(BitmapInfoHeader)) : nullptr;
  const uint32_t entries = DefaultColourEntries(bpp);
  std::vector<uint8_t> row(rowBytes, 0);
  for (int32_t i = 0; ok && i < rows && bits_; ++i) {
    const uint8_t* p = PixelAddress(0, rows - 1 - i);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* q = &row[static_cast<size_t>(x) * 3];
      if (bpp == 32) {
        q[0] = p[x * 4];
        q[1] = p[x * 4 + 1];
        q[2] = p[x * 4 + 2];
      } else if (bpp == 16) {
        const uint32_t v = p[x * 2] | (p[x * 2 + 1] << 8);
        q[0] = Widen5(v & 31);
        q[1] = Widen5((v >> 5) & 31);
        q[2] = Widen5((v >> 10) & 31);
      } else if (bpp == 8 && entries) {
        const RgbQuad& e = table[p[x]];
        q[0] = e.blue;
        q[1] = e.green;
        q[2] = e.red;
      }
    }
    ok = file.Write(row.data(), row.size());
  }
  // Close comes first so that it runs even after a failed write, and its own failure counts too.
  ok = file.Close() && ok;
  return ok ? 1 : 0;
}
