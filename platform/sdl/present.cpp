#include "platform/sdl/present.h"

#include <vector>

#include "platform/graphics.h"
#include "platform/png.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/shrink.h"

namespace vf {
namespace {

std::uint64_t frames = 0;

}  // namespace

std::uint64_t presented_frames() {
  return frames;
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

bool Presenter::stale() const {
  return stale_ || screen_generation() != shown_generation_;
}

// Copies the screen's colour numbers into the texture as colours, for a window area of
// area_w x area_h; false when there is no texture to show. A screen larger than that area is
// shrunk here with a box filter into a texture of the area's size (shown pixel for pixel);
// otherwise the texture is the screen's size and the renderer scales it up by a whole factor.
bool Presenter::upload(int area_w, int area_h) {
  const int w = screen_width(), h = screen_height();
  const bool shrunk = area_w < w || area_h < h;
  const int tw = shrunk ? area_w : w, th = shrunk ? area_h : h;
  if (!texture_ || tw != texture_w_ || th != texture_h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
    texture_w_ = tw;
    texture_h_ = th;
    uploaded_ = false;
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // crisp pixels
  }
  const std::uint64_t generation = screen_generation();
  if (uploaded_ && generation == uploaded_generation_) return true;
  const std::vector<std::uint8_t>& pixels = screen_pixels();
  void* target = nullptr;
  int pitch = 0;
  if (pixels.size() < static_cast<std::size_t>(w) * h ||
      SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) {
    return false;
  }
  if (shrunk) {
    shrink_box(pixels.data(), w, h, argb_, static_cast<std::uint32_t*>(target), tw, th, pitch / 4);
  } else {
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(y) * w;
      auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) +
                                                  static_cast<std::size_t>(y) * pitch);
      for (int x = 0; x < w; ++x) to[x] = argb_[from[x] & 15];
    }
  }
  SDL_UnlockTexture(texture_);
  uploaded_ = true;
  uploaded_generation_ = generation;
  return true;
}

void Presenter::present(const Over& over) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int out_w = 0, out_h = 0;
  bool shown = false;
  if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) == 0) {
    const Area area = place_screen(out_w, out_h, screen_width(), screen_height());
    shown = upload(area.w, area.h);
    if (shown) {
      const SDL_Rect to{area.x, area.y, area.w, area.h};
      SDL_RenderCopy(renderer_, texture_, nullptr, &to);
      area_ = area;
      output_w_ = out_w;
      output_h_ = out_h;
      if (over) over(out_w, out_h, area);
    }
  }
  SDL_RenderPresent(renderer_);
  ++frames;
  shown_generation_ = uploaded_generation_;
  stale_ = !shown;
}

}  // namespace vf
