// Drawing the screen into the window: the colour numbers turned into colours in a texture,
// which the renderer copies scaled by a whole factor, centred on black.
#pragma once

#include <SDL2/SDL_render.h>

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/layout.h"

namespace vf {

class Presenter {
 public:
  explicit Presenter(SDL_Renderer* renderer);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Clears the window to black and copies the screen into it, scaled and centred: `pixels` holds
  // width x height colour numbers, loaded into the texture again when `changed` (or when the
  // texture is new, as after the window changed size). Returns the part of the window that shows
  // the screen (empty when it cannot be shown). What goes over the screen is drawn after this, then
  // show() puts it all on view.
  Area draw(const std::vector<std::uint8_t>& pixels, int width, int height, bool changed);
  // Makes the texture that draw() would load a width x height screen into, at the window's size
  // as it is now, and puts its memory in place, so that the first draw does neither: the window
  // does this while the program draws its first page.
  void prepare(int width, int height);
  // Shows what was drawn.
  void show();
  // The colours (0xRRGGBB) the colour numbers are shown in from the next draw on.
  void set_palette(const std::array<std::uint32_t, 16>& rgb);

 private:
  bool make_texture(int width, int height, int area_w, int area_h);
  bool upload(const std::vector<std::uint8_t>& pixels, int width, int height, int area_w,
              int area_h, bool changed);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  bool uploaded_ = false;  // the texture holds a screen
  std::uint32_t argb_[16];
};

// Frames shown by every Presenter so far (for benchmarks; read from any thread).
std::uint64_t presented_frames();

}  // namespace vf
