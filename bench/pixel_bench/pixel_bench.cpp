// The 32-bit row operations on full frames and sprite-sized rectangles, beside pixman and SDL2
// doing the nearest same work, and the 16-bit row operations on full frames beside SDL2's 1555
// blits, with memcpy (memset for fills) as the floor. Names are <work>/<implementation>; compare
// runs with --benchmark_format=json. The floor ("memcpy") moves the rectangle row by row, as a blit
// does; on whole frames, whose rows lie one after the other, "frame_memcpy" beside it moves the same
// bytes in one memcpy (one memset for fills), the cheapest way there is.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixel/row16_variants.h"
#include "pixel/row32.h"
#include "pixel/row32_variants.h"
#include "pixel/row_ops.h"
#include "platform/dib_section.h"

namespace {

// Measures pixel copies, blends, adds and fills by wrapping each implementation's call in a
// closure and registering it under a common name prefix. main sets up the row-operation tables,
// builds the static scenes, registers everything and only then runs the benchmarks. The closures
// therefore work on pictures, images and surfaces prepared beforehand, and must not refer to
// locals of the Register functions. Destination pictures are shared and never reset, so a run
// starts from whatever pixels the previous one left; only time is measured, no output is checked.
constexpr int kFrameW = 800, kFrameH = 600, kSpriteW = 256, kSpriteH = 256;

// 32-bit pixels from the project's own allocator (cache-line aligned, as every surface's), for
// every implementation alike.
class Pixels {
 public:
  Pixels(int w, int h) {
    BitmapInfoHeader header;
    header.width = w;
    // A negative height asks for a top-down bitmap, so row 0 comes first in memory and pixel (x,
    // y) is at y * w + x.
    header.height = -h;
    header.bitCount = 32;
    dib_ = DibSection::Create(header);
    // The rest of the class uses dib_ without a check, so a failed allocation ends the program
    // here.
    if (!dib_) std::abort();
  }
  uint32_t* data() { return reinterpret_cast<uint32_t*>(dib_->Bits()); }
  size_t size() const { return dib_->ImageBytes() / 4; }
  uint32_t& operator[](size_t i) { return data()[i]; }

 private:
  std::unique_ptr<DibSection> dib_;
};

// One picture in the three pixel conventions: ours (T 0 opaque, colour straight), pixman's
// premultiplied a8r8g8b8 and SDL's straight ARGB8888.
struct Picture {
  int w, h;
  Pixels ours, pixman, sdl;
  Picture(int width, int height, bool shaped)
      : w(width), h(height), ours(width, height), pixman(width, height), sdl(width, height) {
    // The seed depends only on the size, so runs are repeatable, and two unshaped pictures of one
    // size hold identical pixels. For 800 by 600 it is 12345 + 5600 + 600 = 18545.
    uint32_t seed = 12345u + static_cast<uint32_t>(width * 7 + height);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the colour comes from
        // the upper 24.
        uint32_t rgb = seed >> 8;
        uint32_t a = 255;
        if (shaped) {
          // An opaque ellipse with a soft edge band, clear around it: a character sprite's shape.
          double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0), r = dx * dx + dy * dy;
          // r is the squared distance from the centre, 1 at the ellipse that touches the edges.
          // Alpha falls from 255 at 0.7 to 0 at 0.9: r 0.8 gives 127.
          a = r < 0.7 ? 255 : r < 0.9 ? static_cast<uint32_t>((0.9 - r) / 0.2 * 255) : 0;
        }
        uint32_t b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, rr = (rgb >> 16) & 0xFF;
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        // Our top byte is transparency, so alpha is inverted: an opaque pixel has 0 there and a
        // clear one 255.
        ours[i] = (255 - a) << 24 | rr << 16 | g << 8 | b;
        sdl[i] = a << 24 | rr << 16 | g << 8 | b;
        // Premultiplied colour: a channel of 200 at alpha 127 becomes 99. Rounding down keeps a
        // channel from exceeding its alpha, which the format requires.
        pixman[i] = a << 24 | (rr * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
      }
    }
  }
  int Pitch() const { return w * 4; }
};

// The image uses px's memory in place, so the picture must outlive it. Passing PIXMAN_x8r8g8b8
// makes pixman ignore the top byte and treat every pixel as opaque.
pixman_image_t* PixmanImage(Pixels& px, int w, int h, pixman_format_code_t format = PIXMAN_a8r8g8b8) {
  return pixman_image_create_bits(format, w, h, px.data(), w * 4);
}
// Borrows the pixels just as PixmanImage does; SDL does not free them.
SDL_Surface* SdlSurface(Pixels& px, int w, int h, uint32_t format = SDL_PIXELFORMAT_ARGB8888) {
  return SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, format);
}

using Body = std::function<void()>;

// Copies the body into the registered benchmark, since the caller's locals are gone by the time it
// runs. Every implementation goes through the same std::function call, so that small overhead is
// equal for all.
void Register(const std::string& name, int64_t pixels, Body body) {
  benchmark::RegisterBenchmark(name.c_str(), [body, pixels](benchmark::State& state) {
    for (auto _ : state) {
      body();
      // Makes the compiler assume that the written pixels are read, so it cannot drop the stores.
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
  })->Unit(benchmark::kMicrosecond);
}

// The row-operation families measured: the plain table, the vector table as chosen at start-up,
// and the SSE2 routines on their own when the vector table holds wider ones.
struct Family {
  const char* name;
  const RowOp* table;
};
std::vector<Family> Families() {
  std::vector<Family> f = {{"plain", RowOps32}, {"vector", RowOps32MMX}};
  // If the vector table already starts with the SSE2 routine, a third family would only measure
  // the same code twice. The test needs tables that InitBlitters has filled.
  if (RowOps32MMX[0] != RowOps32SSE2[0]) f.push_back({"sse2", RowOps32SSE2.data()});
  return f;
}

// The pictures live as long as the program: benchmarks are registered once and run later.
struct Scene {
  // frame is the destination of the single blits, the fills and the final fade step; back receives
  // the composed story frame. The other pictures are only read.
  Picture frame{kFrameW, kFrameH, false}, back{kFrameW, kFrameH, false};
  Picture full_src{kFrameW, kFrameH, false}, shaped_full{kFrameW, kFrameH, true};
  Picture sprite{kSpriteW, kSpriteH, true}, sprite_plain{kSpriteW, kSpriteH, false};
  Picture character{400, 600, true}, window{760, 150, false};
};

// One operation described for three libraries: our parameters, pixman's operator with an optional
// mask, and SDL's blend mode with its alpha modulation.
struct Work {
  const char* name;
  BltParams params;
  pixman_op_t pixman_op;
  int pixman_mask_alpha;  // 0: no mask
  SDL_BlendMode sdl_mode;
  int sdl_alpha_mod;
  bool shaped;  // a source with transparency
};

void RegisterBlits(Scene& sc) {
  auto params = [](BlitOp op, uint32_t t, int level) {
    BltParams p;
    p.mode = BltMode(op, 0, t);
    p.level = static_cast<int16_t>(level);
    p.masks = 0xFFFFFFFF;
    return p;
  };
  const Work works[] = {
      {"copy", params(BlitOp::Copy, 0, 0), PIXMAN_OP_SRC, 0, SDL_BLENDMODE_NONE, 255, false},
      {"composite_copy", params(BlitOp::Copy, kBltSourceAlpha, 0), PIXMAN_OP_OVER, 0, SDL_BLENDMODE_BLEND, 255, true},
      {"blend_level", params(BlitOp::Blend, 0, 128), PIXMAN_OP_OVER, 128, SDL_BLENDMODE_BLEND, 128, false},
      {"add", params(BlitOp::Add, 0, 256), PIXMAN_OP_ADD, 0, SDL_BLENDMODE_ADD, 255, false},
  };
  for (const Work& work : works) {
    // The frame, and a sprite inside it away from the edges at an even and an odd column.
    for (int spriteX : {-1, 200, 201}) {
      const bool sprite = spriteX >= 0;
      Picture& src =
          sprite ? (work.shaped ? sc.sprite : sc.sprite_plain) : (work.shaped ? sc.shaped_full : sc.full_src);
      Picture& dst = sc.frame;
      const int w = src.w, h = src.h;
      const std::string base =
          std::string(work.name) + (sprite ? "_256x256" + std::string(spriteX == 201 ? "_x201/" : "/") : "_800x600/");
      const size_t at = sprite ? static_cast<size_t>(100) * kFrameW + static_cast<size_t>(spriteX) : 0;
      for (const Family& f : Families()) {
        RowOp op = RowOpAt(f.table, work.params.mode);
        BltParams p = work.params;
        Register(base + f.name, int64_t{w} * h, [op, p, &src, &dst, at, w, h] {
          op(dst.ours.data() + at, src.ours.data(), nullptr, w, &p, dst.Pitch(), src.Pitch(), 0, h);
        });
      }
      // pixman: a constant-alpha blend is OVER with a solid mask on an opaque source.
      pixman_image_t* ps = PixmanImage(src.pixman, w, h, work.pixman_mask_alpha ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8);
      pixman_image_t* pd = PixmanImage(dst.pixman, kFrameW, kFrameH);
      pixman_image_t* pm = nullptr;
      if (work.pixman_mask_alpha) {
        pixman_color_t c{0, 0, 0, static_cast<uint16_t>(work.pixman_mask_alpha * 257)};
        pm = pixman_image_create_solid_fill(&c);
      }
      const int px = sprite ? spriteX : 0, py = sprite ? 100 : 0;
      pixman_op_t pop = work.pixman_op;
      Register(base + "pixman", int64_t{w} * h,
               [=] { pixman_image_composite32(pop, ps, pm, pd, 0, 0, 0, 0, px, py, w, h); });
      SDL_Surface* ss =
          SdlSurface(src.sdl, w, h, work.sdl_alpha_mod != 255 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
      SDL_Surface* sd = SdlSurface(dst.sdl, kFrameW, kFrameH);
      SDL_SetSurfaceBlendMode(ss, work.sdl_mode);
      SDL_SetSurfaceAlphaMod(ss, static_cast<uint8_t>(work.sdl_alpha_mod));
      Register(base + "sdl", int64_t{w} * h, [=] {
        SDL_Rect r{px, py, w, h};
        SDL_BlitSurface(ss, nullptr, sd, &r);
      });
      Register(base + "memcpy", int64_t{w} * h, [&src, &dst, at, w, h] {
        for (int y = 0; y < h; ++y)
          std::memcpy(dst.ours.data() + at + static_cast<size_t>(y) * kFrameW,
                      src.ours.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
      });
      if (!sprite)
        Register(base + "frame_memcpy", int64_t{w} * h,
                 [&src, &dst] { std::memcpy(dst.ours.data(), src.ours.data(), src.ours.size() * 4); });
    }
  }
}

// A 16-bit picture (5-5-5, bit 15 the flag); shaped: an ellipse of colours inside the key colour, as
// a keyed sprite has it.
constexpr uint16_t kKey16 = 0x7C1F;
struct Picture16 {
  int w, h;
  std::vector<uint16_t> px;
  Picture16(int width, int height, bool shaped) : w(width), h(height) {
    uint32_t seed = 54321u + static_cast<uint32_t>(width * 7 + height);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // Keeps 15 bits, so the flag bit 15 is clear in every pixel.
        uint16_t v = static_cast<uint16_t>((seed >> 12) & 0x7FFF);
        // A random colour equal to the key would make a hole in the sprite; flipping its lowest
        // bit gives 0x7C1E instead.
        if (v == kKey16) v ^= 1;
        const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
        // Everything outside the ellipse, from a squared distance of 0.8 on, gets the key colour.
        // There is no soft edge, as a key either hides a pixel or shows it.
        if (shaped && dx * dx + dy * dy >= 0.8) v = kKey16;
        px.push_back(v);
      }
    }
  }
  int Pitch() const { return w * 2; }
};

struct Scene16 {
  Picture16 frame{kFrameW, kFrameH, false}, full_src{kFrameW, kFrameH, false}, shaped{kFrameW, kFrameH, true};
};

// The 16-bit families: the plain table, the vector table as chosen at start-up, and the SSE2
// routines on their own when the vector table holds wider ones.
std::vector<Family> Families16() {
  std::vector<Family> f = {{"plain", RowOps16}, {"vector", RowOps16MMX}};
  if (RowOps16MMX[0] != RowOps16SSE2[0]) f.push_back({"sse2", RowOps16SSE2.data()});
  return f;
}

void RegisterBlits16(Scene16& sc) {
  struct Work16 {
    const char* name;
    BlitOp op;
    uint32_t transparency;
    int level;
    SDL_BlendMode sdl_mode;
    int sdl_alpha_mod;
  };
  // SDL's alpha modulation of a blend has 256 steps to our 32.
  const Work16 works[] = {
      {"copy16", BlitOp::Copy, 0, 0, SDL_BLENDMODE_NONE, 255},
      {"keyed_copy16", BlitOp::Copy, kBltColorKey, 0, SDL_BLENDMODE_NONE, 255},
      {"blend_level16", BlitOp::Blend, 0, 16, SDL_BLENDMODE_BLEND, 128},
      {"add16", BlitOp::Add, 0, 32, SDL_BLENDMODE_ADD, 255},
  };
  for (const Work16& work : works) {
    Picture16& src = work.transparency ? sc.shaped : sc.full_src;
    Picture16& dst = sc.frame;
    const int w = src.w, h = src.h;
    const std::string base = std::string(work.name) + "_800x600/";
    BltParams p;
    p.mode = BltMode(work.op, 0, work.transparency);
    p.level = static_cast<int16_t>(work.level);
    p.srcKey = kKey16;
    p.masks = 0x8000;
    for (const Family& f : Families16()) {
      RowOp op = RowOpAt(f.table, p.mode);
      Register(base + f.name, int64_t{w} * h, [op, p, &src, &dst, w, h] {
        op(dst.px.data(), src.px.data(), nullptr, w, &p, dst.Pitch(), src.Pitch(), 0, h);
      });
    }
    // SDL's 5-5-5 format has our layout; it ignores bit 15.
    SDL_Surface* ss = SDL_CreateRGBSurfaceWithFormatFrom(src.px.data(), w, h, 16, src.Pitch(), SDL_PIXELFORMAT_RGB555);
    SDL_Surface* sd = SDL_CreateRGBSurfaceWithFormatFrom(dst.px.data(), w, h, 16, dst.Pitch(), SDL_PIXELFORMAT_RGB555);
    SDL_SetSurfaceBlendMode(ss, work.sdl_mode);
    SDL_SetSurfaceAlphaMod(ss, static_cast<uint8_t>(work.sdl_alpha_mod));
    if (work.transparency) SDL_SetColorKey(ss, SDL_TRUE, kKey16);
    Register(base + "sdl", int64_t{w} * h, [=] {
      SDL_Rect r{0, 0, w, h};
      SDL_BlitSurface(ss, nullptr, sd, &r);
    });
    Register(base + "memcpy", int64_t{w} * h, [&src, &dst, w, h] {
      for (int y = 0; y < h; ++y)
        std::memcpy(dst.px.data() + static_cast<size_t>(y) * dst.w, src.px.data() + static_cast<size_t>(y) * w,
                    static_cast<size_t>(w) * 2);
    });
    Register(base + "frame_memcpy", int64_t{w} * h,
             [&src, &dst] { std::memcpy(dst.px.data(), src.px.data(), src.px.size() * 2); });
  }
}

void RegisterFills(Scene& sc) {
  for (int spriteX : {-1, 200, 201}) {
    const bool sprite = spriteX >= 0;
    const int w = sprite ? kSpriteW : kFrameW, h = sprite ? kSpriteH : kFrameH;
    const size_t at = sprite ? static_cast<size_t>(100) * kFrameW + static_cast<size_t>(spriteX) : 0;
    const std::string base = !sprite ? "fill_800x600/" : spriteX == 201 ? "fill_256x256_x201/" : "fill_256x256/";
    Picture& dst = sc.frame;
    Register(base + "plain", int64_t{w} * h,
             [&dst, at, w, h] { Fill32(dst.ours.data() + at, w, dst.Pitch(), 0x00336699, h); });
    Register(base + "vector", int64_t{w} * h,
             [&dst, at, w, h] { Fill32MMX(dst.ours.data() + at, w, dst.Pitch(), 0x00336699, h); });
    const int px = sprite ? spriteX : 0, py = sprite ? 100 : 0;
    Register(base + "pixman", int64_t{w} * h,
             [&dst, px, py, w, h] { pixman_fill(dst.pixman.data(), kFrameW, 32, px, py, w, h, 0xFF336699); });
    SDL_Surface* sd = SdlSurface(dst.sdl, kFrameW, kFrameH);
    Register(base + "sdl", int64_t{w} * h, [=] {
      SDL_Rect r{px, py, w, h};
      SDL_FillRect(sd, &r, 0xFF336699);
    });
    // The floor of a fill is memset.
    Register(base + "memcpy", int64_t{w} * h, [&dst, at, w, h] {
      for (int y = 0; y < h; ++y)
        std::memset(dst.ours.data() + at + static_cast<size_t>(y) * kFrameW, 0x33, static_cast<size_t>(w) * 4);
    });
    if (!sprite)
      Register(base + "frame_memcpy", int64_t{w} * h,
               [&dst] { std::memset(dst.ours.data(), 0x33, dst.ours.size() * 4); });
  }
}

// A story frame during a fade: the background, two characters and the message window are drawn
// onto the back picture, which is then blended onto the screen at the fade's level.
void RegisterFadeFrame(Scene& sc) {
  // Pixels touched by all five steps: two full frames, two characters and the window, 960000 +
  // 480000 + 114000 = 1554000.
  const int64_t pixels = int64_t{kFrameW} * kFrameH * 2 + 400 * 600 * 2 + 760 * 150;
  for (const Family& f : Families()) {
    // f belongs to a temporary list that ends with the loop, so the closure captures the table
    // pointer and not f.
    const RowOp* t = f.table;
    Register(std::string("fade_frame_800x600/") + f.name, pixels, [t, &sc] {
      BltParams p;
      p.masks = 0xFFFFFFFF;
      // Unlike the single blits, this looks the routine up on every call, so the lookup is part of
      // the frame's time.
      auto blit = [&](Picture& dst, Picture& src, int x, int y, uint32_t mode, int level) {
        p.mode = mode;
        p.level = static_cast<int16_t>(level);
        RowOpAt(t, mode)(dst.ours.data() + static_cast<size_t>(y) * kFrameW + x, src.ours.data(), nullptr, src.w, &p,
                         dst.Pitch(), src.Pitch(), 0, src.h);
      };
      // The opaque copy comes first and overwrites all of back, so each pass composes the same
      // frame whatever the last one left.
      blit(sc.back, sc.full_src, 0, 0, BltMode(BlitOp::Copy), 0);
      blit(sc.back, sc.character, 0, 0, BltMode(BlitOp::Copy, 0, kBltSourceAlpha), 0);
      blit(sc.back, sc.character, 400, 0, BltMode(BlitOp::Copy, 0, kBltSourceAlpha), 0);
      // The window spans columns 20 to 779 and rows 440 to 589, inside the frame and over the
      // lower part of both characters.
      blit(sc.back, sc.window, 20, 440, BltMode(BlitOp::Blend), 192);
      blit(sc.frame, sc.back, 0, 0, BltMode(BlitOp::Blend), 128);
    });
  }
  pixman_image_t* back = PixmanImage(sc.back.pixman, kFrameW, kFrameH);
  pixman_image_t* screen = PixmanImage(sc.frame.pixman, kFrameW, kFrameH);
  pixman_image_t* bg = PixmanImage(sc.full_src.pixman, kFrameW, kFrameH);
  pixman_image_t* ch = PixmanImage(sc.character.pixman, 400, 600);
  pixman_image_t* win = PixmanImage(sc.window.pixman, 760, 150, PIXMAN_x8r8g8b8);
  pixman_color_t c192{0, 0, 0, 192 * 257}, c128{0, 0, 0, 128 * 257};
  pixman_image_t* m192 = pixman_image_create_solid_fill(&c192);
  pixman_image_t* m128 = pixman_image_create_solid_fill(&c128);
  // A second view of back's pixels with the top byte ignored, so that only the mask m128 decides
  // the strength of the final blend.
  pixman_image_t* backx = PixmanImage(sc.back.pixman, kFrameW, kFrameH, PIXMAN_x8r8g8b8);
  Register("fade_frame_800x600/pixman", pixels, [=] {
    pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, back, 0, 0, 0, 0, 0, 0, kFrameW, kFrameH);
    pixman_image_composite32(PIXMAN_OP_OVER, ch, nullptr, back, 0, 0, 0, 0, 0, 0, 400, 600);
    pixman_image_composite32(PIXMAN_OP_OVER, ch, nullptr, back, 0, 0, 0, 0, 400, 0, 400, 600);
    pixman_image_composite32(PIXMAN_OP_OVER, win, m192, back, 0, 0, 0, 0, 20, 440, 760, 150);
    pixman_image_composite32(PIXMAN_OP_OVER, backx, m128, screen, 0, 0, 0, 0, 0, 0, kFrameW, kFrameH);
  });
  SDL_Surface* sback = SdlSurface(sc.back.sdl, kFrameW, kFrameH);
  SDL_Surface* sscreen = SdlSurface(sc.frame.sdl, kFrameW, kFrameH);
  SDL_Surface* sbg = SdlSurface(sc.full_src.sdl, kFrameW, kFrameH);
  SDL_Surface* sch = SdlSurface(sc.character.sdl, 400, 600);
  SDL_Surface* swin = SdlSurface(sc.window.sdl, 760, 150, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* sbackx = SdlSurface(sc.back.sdl, kFrameW, kFrameH, SDL_PIXELFORMAT_RGB888);
  // SDL gives a surface with an alpha channel the blend mode by default; the background has to be
  // a plain copy.
  SDL_SetSurfaceBlendMode(sbg, SDL_BLENDMODE_NONE);
  SDL_SetSurfaceBlendMode(sch, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceBlendMode(swin, SDL_BLENDMODE_BLEND);
  // Same strengths as above, 192 for the window and 128 for the fade. Their RGB888 surfaces have
  // no alpha of their own to add to it.
  SDL_SetSurfaceAlphaMod(swin, 192);
  SDL_SetSurfaceBlendMode(sbackx, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(sbackx, 128);
  Register("fade_frame_800x600/sdl", pixels, [=] {
    // One rectangle per blit, made anew on each pass, since SDL may change them.
    SDL_Rect r0{0, 0, kFrameW, kFrameH}, r1{0, 0, 400, 600}, r2{400, 0, 400, 600}, r3{20, 440, 760, 150},
        r4{0, 0, kFrameW, kFrameH};
    SDL_BlitSurface(sbg, nullptr, sback, &r0);
    SDL_BlitSurface(sch, nullptr, sback, &r1);
    SDL_BlitSurface(sch, nullptr, sback, &r2);
    SDL_BlitSurface(swin, nullptr, sback, &r3);
    SDL_BlitSurface(sbackx, nullptr, sscreen, &r4);
  });
  // The floor: the same bytes moved.
  Register("fade_frame_800x600/memcpy", pixels, [&sc] {
    std::memcpy(sc.back.ours.data(), sc.full_src.ours.data(), sc.full_src.ours.size() * 4);
    for (int y = 0; y < 600; ++y) {
      // Character rows are 400 pixels apart in the source and 1600 bytes long.
      std::memcpy(sc.back.ours.data() + static_cast<size_t>(y) * kFrameW, sc.character.ours.data() + y * 400, 1600);
      std::memcpy(sc.back.ours.data() + static_cast<size_t>(y) * kFrameW + 400, sc.character.ours.data() + y * 400,
                  1600);
    }
    for (int y = 0; y < 150; ++y)
      std::memcpy(sc.back.ours.data() + static_cast<size_t>(y + 440) * kFrameW + 20, sc.window.ours.data() + y * 760,
                  3040);
    std::memcpy(sc.frame.ours.data(), sc.back.ours.data(), sc.back.ours.size() * 4);
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before any registration: the Register functions read the row-operation tables to
  // choose families and routines.
  InitBlitters();
  // Static, so the pictures are still there when the registered closures run, and the large scene
  // stays off the stack.
  static Scene scene;
  RegisterBlits(scene);
  RegisterFills(scene);
  RegisterFadeFrame(scene);
  static Scene16 scene16;
  RegisterBlits16(scene16);
  benchmark::Initialize(&argc, argv);
  // Leaves with an error on a flag the library does not know, so a mistyped option does not start
  // a full run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
