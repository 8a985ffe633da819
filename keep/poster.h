// Posters: the picture on the screen drawn again at K times the screen's width and height,
// without its status line, help line, zoom box or frame. The screen that shows a picture says
// how to draw it; F9 in the window and --poster at the end of a run ask for it.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace vf {

// Draws the picture at k times the screen's size into `pixels` (row-major colour numbers, sized
// by the caller); false and a reason on failure.
using PosterDraw =
    std::function<bool(int k, std::vector<std::uint8_t>& pixels, std::string& error)>;

// The picture now on the screen; an empty function: none (the menu, a name entry).
void set_poster_source(PosterDraw draw);

// While it lives, `draw` is the poster source; it must not outlive what `draw` refers to. When
// it goes because the program is ending at once (a ProgramEnd unwinding the screen), the poster
// asked for at the end of the run is drawn first, while the picture's state still exists.
class PosterSource {
 public:
  explicit PosterSource(PosterDraw draw);
  ~PosterSource();
  PosterSource(const PosterSource&) = delete;
  PosterSource& operator=(const PosterSource&) = delete;

 private:
  int unwinding_;
};

// The scale of F9's posters and of the one at the end (--poster-scale), and that end poster's
// file (--poster; empty: none).
void set_poster_options(int k, std::string end_path);

// The largest poster side.
inline constexpr int kMaxPosterSide = 16384;

// Draws the poster of the picture now on the screen at scale k into `pixels` (its size is k
// times the screen's); false and a reason when there is no picture or the poster would be too
// large.
bool draw_poster(int k, std::vector<std::uint8_t>& pixels, int& width, int& height,
                 std::string& error);

// F9: the poster at the chosen scale, saved under a new name in the current folder (reported on
// standard error and to the back-end); returns that news for the window's title.
std::string save_poster_now();

// The name F9 gives a poster made at time t: vgafractals-poster-YYYYMMDD-HHMMSS.png (saved as
// NAME-2.png, NAME-3.png, ... rather than replace a file).
std::string poster_file_name(std::time_t t);

// The end of the run: writes the --poster file, if one was asked for; false (and a reason) when
// it could not be made or written.
bool write_end_poster(std::string& error);

// How far a long poster drawing has come (0 to 100, called from the drawing's thread): on the
// terminal when standard error is one, and as a message to the back-end (the window's overlay).
void poster_progress(int percent);

// Runs draw(pixels) in a copy of this process and hands back what it drew (`bytes` of it): the
// drawing may change any state of the program, none of it reaches this process.
bool draw_in_child(std::size_t bytes, const std::function<void(std::vector<std::uint8_t>&)>& draw,
                   std::vector<std::uint8_t>& out, std::string& error);

}  // namespace vf
