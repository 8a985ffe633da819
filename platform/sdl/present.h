// Drawing the screen into the window: the colour numbers turned into colours in a texture,
// which the renderer copies scaled by a whole factor, centred on black.
#pragma once

#include <SDL2/SDL_render.h>

#include <cstdint>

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
  // Draws the screen as it is now into the window and shows it.
  void present();

 private:
  bool upload();

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  bool uploaded_ = false;  // the texture holds the screen of uploaded_generation_
  std::uint64_t uploaded_generation_ = 0;
  std::uint64_t shown_generation_ = 0;
  bool stale_ = true;
  std::uint32_t argb_[16];
};

// Frames shown by every Presenter so far (for benchmarks).
std::uint64_t presented_frames();

}  // namespace vf
