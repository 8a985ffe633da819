#include "frontends/sdl/present.h"

#include <atomic>
#include <cstring>

#include "files/png.h"
#include "frontends/shrink.h"

namespace vf {
namespace {

std::atomic<std::uint64_t> frames{0};

}  // namespace

std::uint64_t presented_frames() {
  return frames.load(std::memory_order_relaxed);
}

Presenter::Presenter(SDL_Renderer* renderer) : renderer_(renderer) {
  // The default palette, in the colours the screenshots use.
  for (int n = 0; n < 16; ++n) {
    const Rgb c = palette_rgb(n);
    argb_[n] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
}

Presenter::~Presenter() {
  if (texture_) SDL_DestroyTexture(texture_);
}

// The texture for a w x h screen shown in a window area of `area_w` x `area_h`, made again when
// its size changes; false when there is none. A screen larger than that area is shown shrunk: the
// texture is the area's size, each of its pixels the average of the screen pixels it covers (so
// that one-pixel lines and the text's strokes stay visible). Otherwise it is the screen's size and
// the renderer scales it up.
bool Presenter::make_texture(int w, int h, int area_w, int area_h) {
  const bool shrunk = area_w < w || area_h < h;
  const int tw = shrunk ? area_w : w, th = shrunk ? area_h : h;
  if (texture_ && tw == texture_w_ && th == texture_h_) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
  texture_w_ = tw;
  texture_h_ = th;
  uploaded_ = false;
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // crisp pixels
  return true;
}

void Presenter::prepare(int w, int h) {
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return;
  const Area area = place_screen(out_w, out_h, w, h);
  if (area.w <= 0 || area.h <= 0 || !make_texture(w, h, area.w, area.h)) return;
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
  // Its pages are faulted in now, not at the first frame.
  std::memset(target, 0, static_cast<std::size_t>(pitch) * texture_h_);
  SDL_UnlockTexture(texture_);
}

// Loads the screen's colour numbers into the texture as colours, for a window area of
// `area_w` x `area_h`; false when there is no texture to show.
bool Presenter::upload(const std::vector<std::uint8_t>& pixels, int w, int h, int area_w,
                       int area_h, bool changed) {
  if (!make_texture(w, h, area_w, area_h)) return false;
  const bool shrunk = area_w < w || area_h < h;
  const int tw = texture_w_, th = texture_h_;
  if (uploaded_ && !changed) return true;
  void* target = nullptr;
  int pitch = 0;
  if (pixels.size() < static_cast<std::size_t>(w) * h ||
      SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) {
    return false;
  }
  if (shrunk) {
    shrink_box(pixels.data(), w, h, argb_, static_cast<std::uint32_t*>(target), tw, th, pitch / 4);
  } else {
    for (int y = 0; y < th; ++y) {
      const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(y) * w;
      auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) +
                                                  static_cast<std::size_t>(y) * pitch);
      for (int x = 0; x < tw; ++x) to[x] = argb_[from[x] & 15];
    }
  }
  SDL_UnlockTexture(texture_);
  uploaded_ = true;
  return true;
}

Area Presenter::draw(const std::vector<std::uint8_t>& pixels, int w, int h, bool changed) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return {};
  const Area area = place_screen(out_w, out_h, w, h);
  if (!upload(pixels, w, h, area.w, area.h, changed)) return {};
  const SDL_Rect to{area.x, area.y, area.w, area.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  return area;
}

void Presenter::set_palette(const std::array<std::uint32_t, 16>& rgb) {
  for (std::size_t n = 0; n < 16; ++n) {
    const std::uint32_t argb = 0xFF000000u | rgb[n];
    if (argb_[n] != argb) uploaded_ = false;  // the texture holds the old colours
    argb_[n] = argb;
  }
}

void Presenter::show() {
  SDL_RenderPresent(renderer_);
  frames.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace vf
