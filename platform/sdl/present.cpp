#include "platform/sdl/present.h"

#include <vector>

#include "platform/graphics.h"
#include "platform/png.h"
#include "platform/sdl/layout.h"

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

// Copies the screen's colour numbers into the texture as colours; false when there is no
// texture to show.
bool Presenter::upload() {
  const int w = screen_width(), h = screen_height();
  if (!texture_ || w != texture_w_ || h != texture_h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    texture_w_ = w;
    texture_h_ = h;
    uploaded_ = false;
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // crisp pixels
    smooth_ = false;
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
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(y) * w;
    auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) +
                                                static_cast<std::size_t>(y) * pitch);
    for (int x = 0; x < w; ++x) to[x] = argb_[from[x] & 15];
  }
  SDL_UnlockTexture(texture_);
  uploaded_ = true;
  uploaded_generation_ = generation;
  return true;
}

void Presenter::present(const Over& over) {
  const bool shown = upload();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int out_w = 0, out_h = 0;
  if (shown && SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) == 0) {
    const Area area = place_screen(out_w, out_h, texture_w_, texture_h_);
    // Whole factors sample the nearest pixel (crisp); a window smaller than the screen averages
    // the pixels it shrinks together, so that one-pixel lines and the thin text stay visible.
    const bool smooth = area.w < texture_w_ || area.h < texture_h_;
    if (smooth != smooth_) {
      SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      smooth_ = smooth;
    }
    const SDL_Rect to{area.x, area.y, area.w, area.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    area_ = area;
    output_w_ = out_w;
    output_h_ = out_h;
    if (over) over(out_w, out_h, area);
  }
  SDL_RenderPresent(renderer_);
  ++frames;
  shown_generation_ = uploaded_generation_;
  stale_ = !shown;
}

}  // namespace vf
