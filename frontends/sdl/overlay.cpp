/*
 * Builds text, panels and outlines out of triangles and draws them through SDL's renderer. Each
 * public drawing call queues quads in vertices_, and flush() then colours, draws and empties the
 * queue, so a call makes at most one draw, in one colour.
 */
#include "frontends/sdl/overlay.h"

#include <algorithm>
#include <cmath>

#include "dos/font.h"

namespace vf {
namespace {

// Stroke width as a share of the line's height: the screen's text is about one pixel in 17.
constexpr float kStrokeShare = 1.0f / 14.0f;

}  // namespace

float Overlay::text_width(std::string_view text, float size) {
  return static_cast<float>(font_units_width(text)) * size /
         static_cast<float>(std::max(1, font_units_height()));
}

void Overlay::text(std::string_view text, float x, float y, float size, SDL_Color colour) {
  const float scale = size / static_cast<float>(std::max(1, font_units_height()));
  // Half the stroke's width: size 28 gives 28 / 14 / 2 = 1, and below size 8.4 the width stays at
  // 0.6 pixels.
  const float half = std::max(0.6f, size * kStrokeShare) / 2;
  font_strokes(text, [&](const FontPoint* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const float px = x + p[i].x * scale, py = y + p[i].y * scale;
      // A square at every point closes the joints between the segments.
      quad({px - half, py - half}, {px + half, py - half}, {px + half, py + half},
           {px - half, py + half});
      if (i > 0) line(x + p[i - 1].x * scale, y + p[i - 1].y * scale, px, py, half);
    }
  });
  flush(colour);
}

void Overlay::fill(const SDL_FRect& a, SDL_Color colour) {
  quad({a.x, a.y}, {a.x + a.w, a.y}, {a.x + a.w, a.y + a.h}, {a.x, a.y + a.h});
  flush(colour);
}

void Overlay::frame(const SDL_FRect& a, float t, SDL_Color colour) {
  const float r = a.x + a.w, b = a.y + a.h;
  quad({a.x, a.y}, {r, a.y}, {r, a.y + t}, {a.x, a.y + t});
  quad({a.x, b - t}, {r, b - t}, {r, b}, {a.x, b});
  // The sides stop short of the top and bottom bars, so a translucent colour is not blended twice
  // at the corners.
  quad({a.x, a.y + t}, {a.x + t, a.y + t}, {a.x + t, b - t}, {a.x, b - t});
  quad({r - t, a.y + t}, {r, a.y + t}, {r, b - t}, {r - t, b - t});
  flush(colour);
}

void Overlay::line(float x0, float y0, float x1, float y1, float half) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A repeated point gives no direction and would divide by zero below.
  if (length <= 0) return;
  // The segment's normal, `half` long: (3, 4) with half 1 gives (-0.8, 0.6).
  const float nx = -dy / length * half, ny = dx / length * half;
  quad({x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny});
}

void Overlay::quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d) {
  // Triangles abc and acd share the diagonal a-c, so the corners must come in order round the
  // edge.
  for (SDL_FPoint p : {a, b, c, a, c, d}) vertices_.push_back({p, colour_, {0, 0}});
}

void Overlay::flush(SDL_Color colour) {
  for (SDL_Vertex& v : vertices_) v.color = colour;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (!vertices_.empty()) {
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
  }
  vertices_.clear();
}

}  // namespace vf
