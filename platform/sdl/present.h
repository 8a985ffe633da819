// Drawing the screen into the window: the colour numbers turned into colours in a texture,
// which the renderer copies scaled by a whole factor, centred on black (or which holds the screen
// shrunk with a box filter, for a window smaller than the screen).
#pragma once

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <functional>

#include "platform/sdl/layout.h"

namespace vf {

class Presenter {
 public:
  explicit Presenter(SDL_Renderer* renderer);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // True when the window no longer shows the screen as it is (or was marked stale).
  bool stale() const;
  // The window must be drawn again although the screen has not changed (exposed, resized).
  void mark_stale() { stale_ = true; }
  // Draws the screen as it is now into the window, then `over` on top of it (the output's size
  // and the area that shows the screen), and shows it.
  using Over = std::function<void(int output_w, int output_h, const Area& area)>;
  void present(const Over& over = {});
  // Where the last frame showed the screen, in an output of output_w() x output_h().
  const Area& area() const { return area_; }
  int output_w() const { return output_w_; }
  int output_h() const { return output_h_; }

 private:
  bool upload(int area_w, int area_h);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  bool uploaded_ = false;  // the texture holds the screen of uploaded_generation_
  std::uint64_t uploaded_generation_ = 0;
  std::uint64_t shown_generation_ = 0;
  bool stale_ = true;
  Area area_;
  int output_w_ = 0, output_h_ = 0;
  std::uint32_t argb_[16];
};

// Frames shown by every Presenter so far (for benchmarks).
std::uint64_t presented_frames();

}  // namespace vf
