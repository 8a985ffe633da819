// Drawing over the presented picture, at the window's own resolution: text in the stroked font
// (its strokes drawn as thin quads, so it is crisp at any size), translucent panels and outlines.
// Nothing here touches the screen the program draws on.
#pragma once

#include <SDL2/SDL_render.h>

#include <string_view>
#include <vector>

namespace vf {

class Overlay {
 public:
  explicit Overlay(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Text with the top of its line at (x, y), the line `size` pixels high.
  void text(std::string_view text, float x, float y, float size, SDL_Color colour);
  static float text_width(std::string_view text, float size);
  // A filled rectangle, blended over what is there.
  void fill(const SDL_FRect& area, SDL_Color colour);
  // The outline of `area`, `thickness` pixels wide inside it.
  void frame(const SDL_FRect& area, float thickness, SDL_Color colour);

 private:
  void line(float x0, float y0, float x1, float y1, float half_width);
  void quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d);
  void flush(SDL_Color colour);

  SDL_Renderer* renderer_;
  std::vector<SDL_Vertex> vertices_;
  SDL_Color colour_{};
};

}  // namespace vf
