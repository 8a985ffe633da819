// Posters: the picture on the screen drawn again at K times the screen's width and height,
// without its status line, help line, zoom box or frame. The screen that shows a picture says
// how to draw it; F9 in the window and --poster at the end of a run ask for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace vf {

// Takes a poster's rows in order from the top, a band at a time: `count` rows of the poster's
// width, colour numbers, one row after another. false: no more are wanted (the file failed).
using PosterRows = std::function<bool(const std::uint8_t* rows, std::size_t count)>;

// Draws the picture at k times the screen's size (width x height pixels), handing every row to
// `rows` in order, so that the poster need never be whole in memory; false and a reason on
// failure, also when `rows` refused a band.
using PosterDraw =
    std::function<bool(int k, int width, int height, const PosterRows& rows, std::string& error)>;

// What a poster's drawing refers to: the state of the screen that shows the picture, or nothing
// (it holds all it needs, and may be drawn after the screen has gone).
enum class PosterNeeds { the_screen, nothing };

// The picture now on the screen; an empty function: none (the menu, a name entry).
void set_poster_source(PosterDraw draw, PosterNeeds needs = PosterNeeds::the_screen);

// While it lives, `draw` is the poster source; it must not outlive what `draw` refers to. When
// it goes because the program is ending at once (a ProgramEnd unwinding the screen), the poster
// asked for at the end of the run is written first, while the picture's state still exists (or
// its drawing kept for the end, when it needs nothing of the screen).
class PosterSource {
 public:
  explicit PosterSource(PosterDraw draw, PosterNeeds needs = PosterNeeds::the_screen);
  ~PosterSource();
  PosterSource(const PosterSource&) = delete;
  PosterSource& operator=(const PosterSource&) = delete;

 private:
  int unwinding_;
};

// The scale of F9's posters and of the one at the end (--poster-scale), and that end poster's
// file (--poster; empty: none), at the start of a run.
void set_poster_options(int k, std::string end_path);

// The largest poster side.
inline constexpr int kMaxPosterSide = 16384;

// Draws the poster of the picture now on the screen at scale k into `pixels` (its size is k
// times the screen's), whole; false and a reason when there is no picture or the poster would be
// too large.
bool draw_poster(int k, std::vector<std::uint8_t>& pixels, int& width, int& height,
                 std::string& error);
// The same handed to `rows` band by band.
bool draw_poster(int k, const PosterRows& rows, int& width, int& height, std::string& error);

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

// Runs draw(to_parent) in a copy of this process, which hands the rows of the picture it draws
// (width x height) to to_parent in order; they come through a pipe to `rows` here. The drawing
// may change any state of the program, none of it reaches this process, and this process never
// holds the whole picture. draw returns false when it could not draw.
bool draw_in_child(int width, int height, const std::function<bool(const PosterRows&)>& draw,
                   const PosterRows& rows, std::string& error);

}  // namespace vf
