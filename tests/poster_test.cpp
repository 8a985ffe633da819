// Posters: the picture on the screen drawn again at k times the screen's size. At k = 1 a poster
// is the screen's picture without what is drawn around it (the explorers' frame and help line,
// the show's status line), for both explorers and every generator; at k = 4 the Mandelbrot
// poster has the screen's pixels on every 4th row and column; posters too large are refused.
#include "keep/poster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <complex>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dos/backend.h"
#include "dos/end_request.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "explorers/explorer_poster.h"
#include "explorers/explorers.h"
#include "generators/frame.h"
#include "generators/generators.h"
#include "tests/explorer_checks.h"
#include "tests/harness.h"

namespace vf {
namespace {

struct Poster {
  bool made = false;
  std::string error;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};

// A back-end without keys that draws a poster at scale k, as F9 does: during drawing, in the
// kbhit() call number `at_poll` (from 1), or else in the first blocking read that finds no key,
// which then ends the run. The screen is kept as it was at that moment.
class PosterBackend : public Backend {
 public:
  PosterBackend(int k, long long at_poll, Poster& poster, std::vector<std::uint8_t>& screen)
      : k_(k), at_poll_(at_poll), poster_(poster), screen_(screen) {}
  void poll(std::deque<std::uint8_t>&) override {
    if (++polls_ == at_poll_) take();
  }
  void wait(std::deque<std::uint8_t>&) override {
    if (at_poll_ == 0) take();
    throw ProgramEnd{0};
  }

 private:
  void take() {
    screen_ = screen_pixels();
    poster_.made = draw_poster(k_, poster_.pixels, poster_.width, poster_.height, poster_.error);
  }
  int k_;
  long long at_poll_, polls_ = 0;
  Poster& poster_;
  std::vector<std::uint8_t>& screen_;
};

struct PosterRun {
  std::vector<std::uint8_t> screen;  // at the moment of the poster
  Poster poster;
};

// Runs `routine` with `keys`, making a poster at scale k (see PosterBackend).
template <class Routine>
PosterRun poster_run(Routine routine, const std::string& keys, int k, long long at_poll = 0,
                     std::int64_t clock = 0) {
  PosterRun r;
  test::start({.keys = keys, .clock = clock});
  set_backend(std::make_unique<PosterBackend>(k, at_poll, r.poster, r.screen));
  try {
    routine(0);
  } catch (const ProgramEnd&) {
  }
  if (r.screen.empty()) r.screen = screen_pixels();
  set_backend(nullptr);
  return r;
}

// The screen after a key wait: `keys` run, the screen as the last blocking read found it.
template <class Routine>
std::vector<std::uint8_t> screen_after(Routine routine, const std::string& keys,
                                       std::int64_t clock = 0) {
  return test::run({.keys = keys, .clock = clock}, [&] { return int(routine(0)); }).pixels;
}

// The poster at k = 1 is the screen where nothing but the picture is drawn; on the pixels of
// `around` (the frame and text alone on a clear screen, colour 6) the screen may show that
// colour where the picture drew nothing, and the poster then shows the background.
void expect_picture_equal(const std::vector<std::uint8_t>& screen, const Poster& poster,
                          const std::vector<std::uint8_t>& around, const std::string& what) {
  ASSERT_TRUE(poster.made) << what << ": " << poster.error;
  ASSERT_EQ(poster.width, 640) << what;
  ASSERT_EQ(poster.height, 480) << what;
  ASSERT_EQ(poster.pixels.size(), screen.size()) << what;
  long differ = 0, drawn = 0;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const bool same = poster.pixels[i] == screen[i];
    const bool uncovered = around[i] != 0 && screen[i] == 6 && poster.pixels[i] == 0;
    if (!same && !uncovered) ++differ;
    if (poster.pixels[i] != 0) ++drawn;
  }
  EXPECT_EQ(differ, 0) << what;
  EXPECT_GT(drawn, 1000) << what << ": the poster shows hardly anything";
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

struct ExplorerCase {
  const char* name;
  char (*routine)(char);
  std::string keys;
  int frame_right, frame_bottom;  // the explorer's frame rectangle on 640 x 480
};

// The first views (mirror drawing), a zoom, and a box shrunk past zero on both axes (the region
// drawn mirrored). Space opens the box; each PgDn's first code is a 0 that only redraws it.
const ExplorerCase kExplorers[] = {
    {"mandel first view", mandel, "", 639, 458},
    {"mandel zoomed", mandel, " <PgDn><PgDn><PgDn><Left><Enter> ", 639, 458},
    {"mandel box past zero", mandel,
     " " + repeat("<PgDn>", 76) + repeat("<Left>", 9) + repeat("<Up>", 13) + "<Enter> ", 639, 458},
    {"cosh first view", cosh1, "", 638, 459},
    {"cosh zoomed", cosh1, " <PgDn><PgDn><Up><Enter> ", 638, 459},
    {"cosh box past zero", cosh1, " " + repeat("<PgDn>", 80) + "<Enter> ", 638, 459},
};

TEST(Poster, ExplorerAtScaleOneIsTheScreensPicture) {
  for (const ExplorerCase& c : kExplorers) {
    const std::vector<std::uint8_t> around =
        test::frame_and_help(640, 480, c.frame_right, c.frame_bottom);
    const PosterRun r = poster_run(c.routine, c.keys, 1);
    expect_picture_equal(r.screen, r.poster, around, c.name);
  }
}

// With k = 4 the poster pixel (4 col, 4 row) stands for xmin + (4 col) * delcol / 4, which is
// xmin + col * delcol exactly (multiplying and dividing by 4 only change the exponent), so it is
// the point of screen pixel (col, row); a mirrored row 4 row shows 4 maxrow - 4 row, the mirror
// of 4 (maxrow - row) likewise. So every 4th pixel is the screen's, everywhere.
TEST(Poster, MandelAtScaleFourHasTheScreensPixelsOnEveryFourthPixel) {
  const PosterRun one = poster_run(mandel, "", 1);
  const PosterRun four = poster_run(mandel, "", 4);
  ASSERT_TRUE(one.poster.made && four.poster.made) << four.poster.error;
  ASSERT_EQ(four.poster.width, 2560);
  ASSERT_EQ(four.poster.height, 1920);
  long differ = 0, between = 0;
  for (int row = 0; row < 480; ++row)
    for (int col = 0; col < 640; ++col) {
      const auto at4 = [&](int dx, int dy) {
        return four.poster.pixels[static_cast<std::size_t>(4 * row + dy) * 2560 + 4 * col + dx];
      };
      if (at4(0, 0) != one.poster.pixels[static_cast<std::size_t>(row) * 640 + col]) ++differ;
      if (at4(2, 1) != at4(0, 0)) ++between;
    }
  EXPECT_EQ(differ, 0);
  // The pixels in between are points of their own, not copies.
  EXPECT_GT(between, 10000);
}

// The pixels in between, against the documented iteration at the points the poster stands for:
// pixel (P, Q) of a poster at scale k is the point xmin + P delcol / k + i (ymin + Q delrow / k).
TEST(Poster, MandelPixelsInBetweenAreTheirPoints) {
  const PosterRun three = poster_run(mandel, " <PgDn><PgDn><Enter> ", 3);
  ASSERT_TRUE(three.poster.made) << three.poster.error;
  // The region after two PgDn from the first view: the box (32, 9)-(607, 450) of 639 x 459 steps.
  const test::Plane first{-2.7, 1.7, -2.0, 2.0, 639, 459};
  const double dc = first.delcol(), dr = first.delrow();
  const double x0 = static_cast<double>(32 * static_cast<extended>(dc) + -2.7);
  const double x1 = static_cast<double>(607 * static_cast<extended>(dc) + -2.7);
  const double y0 = static_cast<double>(9 * static_cast<extended>(dr) + -2.0);
  const double y1 = static_cast<double>(450 * static_cast<extended>(dr) + -2.0);
  const test::Plane zoomed{x0, x1, y0, y1, 639, 459};
  long checked = 0, differ = 0;
  for (int q = 7; q < 3 * 459; q += 97)
    for (int p = 7; p < 3 * 637; p += 89) {
      const std::complex<double> c(
          static_cast<double>(x0 + static_cast<extended>(p) * zoomed.delcol() / 3),
          static_cast<double>(y0 + static_cast<extended>(q) * zoomed.delrow() / 3));
      const int shown = test::described_colour(c);
      const int want = shown < 0 ? 0 : shown;
      ++checked;
      if (three.poster.pixels[static_cast<std::size_t>(q) * 1920 + p] != want) ++differ;
    }
  EXPECT_GT(checked, 200);
  EXPECT_EQ(differ, 0);
}

// Which poster pixel along one axis a poster pixel shows, as the explorer's drawing covers the
// axis: screen pixels lo to hi computed, and with mirror drawing lo2 to hi2 showing their mirror
// image about m (at k times the resolution, k m - P); -1 where nothing is drawn.
struct Covered {
  int lo, hi, lo2 = 1, hi2 = 0, m = 0;
  int shown_by(int p, int k) const {
    const int s = p / k;
    if (s >= lo && s <= hi) return p;
    if (s >= lo2 && s <= hi2) return k * m - p;
    return -1;
  }
};

struct PosterView {
  const char* name;
  char (*routine)(char);
  std::string keys;
  bool mirrored;
  int screen_width = 320;
};

// Every pixel of posters at k = 1, 3, 4 and 16 of both explorers, with mirror drawing (the first
// views) and without (after a zoom), against the one-point iteration at the point the pixel
// stands for: xmin + P delcol / k + i (ymin + Q delrow / k) for the pixel it shows, each part in
// extended precision rounded to double. On a 320 x 240 screen (k = 16: 5120 x 3840), and a
// 323 x 240 one.
TEST(Poster, EveryPixelIsThePointsColourAtEveryScale) {
  const PosterView views[] = {
      {"mandel first view", mandel, "", true},
      {"mandel zoomed", mandel, " <PgDn><PgDn><Enter> ", false},
      {"cosh first view", cosh1, "", true},
      {"cosh zoomed", cosh1, " <PgDn><PgDn><Enter> ", false},
      // Rows of an odd number of pixels, and of no whole number of sixteens, with a middle
      // column that mirrors onto itself.
      {"mandel first view, odd width", mandel, "", true, 323},
      {"cosh first view, odd width", cosh1, "", true, 323},
  };
  const int maxrow = 219;
  for (const PosterView& v : views) {
    const int maxcol = v.screen_width - 1;
    const bool is_mandel = v.routine == mandel;
    test::Plane region = is_mandel ? test::Plane{-2.7, 1.7, -2.0, 2.0, maxcol, maxrow}
                                   : test::Plane{-3.0, 3.0, -3.0, 3.0, maxcol, maxrow};
    if (!v.mirrored) {  // the box shrunk twice: (32, 9)-(maxcol - 32, maxrow - 9)
      const extended dc = region.delcol(), dr = region.delrow();
      region = {static_cast<double>(32 * dc + region.xmin),
                static_cast<double>((maxcol - 32) * dc + region.xmin),
                static_cast<double>(9 * dr + region.ymin),
                static_cast<double>((maxrow - 9) * dr + region.ymin),
                maxcol,
                maxrow};
    }
    const Covered rows = v.mirrored
                             ? Covered{2, maxrow / 2, maxrow - maxrow / 2, maxrow - 2, maxrow}
                             : Covered{2, maxrow};
    Covered cols = is_mandel ? Covered{2, maxcol - 2} : Covered{3, maxcol};
    if (!is_mandel && v.mirrored) cols = {3, maxcol / 2, maxcol - maxcol / 2, maxcol - 3, maxcol};
    for (const int k : {1, 3, 4, 16}) {
      PosterRun r;
      test::start({.keys = v.keys, .width = maxcol + 1, .height = maxrow + 21});
      set_backend(std::make_unique<PosterBackend>(k, 0, r.poster, r.screen));
      EXPECT_THROW(v.routine(0), ProgramEnd);
      set_backend(nullptr);
      const std::string what = std::string(v.name) + " at k = " + std::to_string(k);
      ASSERT_TRUE(r.poster.made) << what << ": " << r.poster.error;
      const int width = (maxcol + 1) * k, height = (maxrow + 21) * k;
      ASSERT_EQ(r.poster.width, width) << what;
      ASSERT_EQ(r.poster.height, height) << what;
      const double delcol = region.delcol(), delrow = region.delrow();
      // The colour each pixel should have. A pixel that shows a mirrored pixel which shows
      // itself gets that pixel's colour, once it is known; every other one is computed, on all
      // cores: the one-point iteration is slow.
      std::vector<int> want(static_cast<std::size_t>(width) * height, -1);
      const auto at = [&](int p, int q) -> int& {
        return want[static_cast<std::size_t>(q) * width + p];
      };
      const auto shows_itself = [&](int p, int q) {
        return p >= 0 && q >= 0 && cols.shown_by(p, k) == p && rows.shown_by(q, k) == q;
      };
      std::atomic<int> next{0};
      const auto compute = [&] {
        for (int q; (q = next++) < height;) {
          const int sq = rows.shown_by(q, k);
          for (int p = 0; p < width; ++p) {
            const int sp = cols.shown_by(p, k);
            if (sq < 0 || sp < 0) {
              at(p, q) = 0;
            } else if ((sp != p || sq != q) && shows_itself(sp, sq)) {
              continue;  // copied below
            } else {
              const std::complex<double> c(
                  static_cast<double>(region.xmin + static_cast<extended>(sp) * delcol / k),
                  static_cast<double>(region.ymin + static_cast<extended>(sq) * delrow / k));
              const int colour =
                  is_mandel ? mandel_colour(mandel_point(c, 32)) : cosh_colour(cosh_point(c, 32));
              at(p, q) = colour < 0 ? 0 : colour & 15;
            }
          }
        }
      };
      std::vector<std::thread> threads;
      for (unsigned t = 1; t < std::max(2u, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back(compute);
      compute();
      for (std::thread& t : threads) t.join();
      long differ = 0, drawn = 0;
      for (int q = 0; q < height; ++q)
        for (int p = 0; p < width; ++p) {
          if (at(p, q) < 0) at(p, q) = at(cols.shown_by(p, k), rows.shown_by(q, k));
          const int got = r.poster.pixels[static_cast<std::size_t>(q) * width + p];
          if (got != at(p, q)) ++differ;
          if (got != 0) ++drawn;
        }
      EXPECT_EQ(differ, 0) << what;
      EXPECT_GT(drawn, static_cast<long>(width) * height / 4) << what;
    }
  }
}

// A mirrored poster keeps the rows its mirror images show again within a memory it is given,
// and computes again those that do not fit: with no memory, a little (some rows kept, the rest
// computed again) and the usual amount, the same poster, each mirrored row the row it shows (the
// one at k * maxrow - Q). The usual amount's pixels are held against the points above.
TEST(Poster, MirroredRowsAreTheSameKeptOrComputedAgain) {
  test::start({});
  const ExplorerView views[] = {{-2.7, 1.7, -2.0, 2.0, 319, 219, 2}, {-3, 3, -3, 3, 319, 219, 2}};
  for (const ExplorerView& v : views)
    for (const int k : {3, 16}) {
      const int width = 320 * k, height = 240 * k;
      const std::string what =
          (v.xmin < -2.9 ? "cosh" : "mandel") + std::string(" at k = ") + std::to_string(k);
      const auto draw = [&](std::size_t kept_bytes) {
        const PosterDraw poster = v.xmin < -2.9 ? cosh_poster_keeping(v, kept_bytes)
                                                : mandel_poster_keeping(v, kept_bytes);
        std::vector<std::uint8_t> pixels;
        const PosterRows rows = [&](const std::uint8_t* band, std::size_t count) {
          pixels.insert(pixels.end(), band, band + count * static_cast<std::size_t>(width));
          return true;
        };
        std::string error;
        EXPECT_TRUE(poster(k, width, height, rows, error)) << what << ": " << error;
        return pixels;
      };
      const std::vector<std::uint8_t> usual = draw(kKeptRowsMemory);
      ASSERT_EQ(usual.size(), static_cast<std::size_t>(width) * height) << what;
      EXPECT_EQ(draw(0), usual) << what << ", nothing kept";
      EXPECT_EQ(draw(3 * static_cast<std::size_t>(width)), usual) << what << ", a little kept";
      // Rows Q from k * (219 - 219 / 2) to k * 218 - 1 show the point of row k * 219 - Q, the
      // row itself where it is drawn (from row 2 k on: Q up to k * 217).
      long differ = 0;
      for (int q = k * (219 - 219 / 2); q <= k * 217; ++q)
        differ += !std::equal(usual.begin() + static_cast<long>(q) * width,
                              usual.begin() + static_cast<long>(q + 1) * width,
                              usual.begin() + static_cast<long>(k * 219 - q) * width);
      EXPECT_EQ(differ, 0) << what;
    }
}

struct GeneratorCase {
  const char* name;
  char (*routine)(char);
};
const GeneratorCase kGenerators[] = {
    {"hoppy", hoppy},   {"strange", strange}, {"zap2", zap2}, {"swirl2", swirl2}, {"leafs", leafs},
    {"leafs2", leafs2}, {"zappo", zappo},     {"mix3", mix3}, {"circ", circ},
};

// The status line alone on a clear screen, in the line style the generator draws it with.
std::vector<std::uint8_t> status_alone(bool thick) {
  test::start({});
  if (thick) setlinestyle(0, 1, 3);
  status_line(639, 479, kStandardStatus);
  return screen_pixels();
}

// A show poster is the generator's 'p' redraw without the status line: after a finished first
// pass, and in the middle of one (the poster made in the kbhit() call that a 'p' would have been
// seen by).
TEST(Poster, GeneratorAtScaleOneIsItsFittedRedraw) {
  for (const GeneratorCase& g : kGenerators) {
    const std::vector<std::uint8_t> around = status_alone(g.routine == hoppy);
    for (const std::int64_t clock : {1000, 4321}) {
      const std::string what = std::string(g.name) + " clock " + std::to_string(clock);
      const PosterRun finished = poster_run(g.routine, "", 1, 0, clock);
      expect_picture_equal(screen_after(g.routine, "p", clock), finished.poster, around,
                           what + " after the pass");
      const PosterRun during = poster_run(g.routine, "", 1, 1500, clock);
      expect_picture_equal(screen_after(g.routine, "<after 1499>p", clock), during.poster, around,
                           what + " during the pass");
    }
  }
}

// Drawing a poster changes nothing of the run: the screen, the random generator and the keys go
// on as if it had not been made.
TEST(Poster, LeavesTheRunAsItWas) {
  const std::vector<std::uint8_t> plain = screen_after(circ, "<after 3000>pp", 1000);
  PosterRun r;
  test::start({.keys = "<after 3000>pp", .clock = 1000});
  set_backend(std::make_unique<PosterBackend>(1, 2000, r.poster, r.screen));
  try {
    circ(0);
  } catch (const ProgramEnd&) {
  }
  EXPECT_TRUE(r.poster.made) << r.poster.error;
  EXPECT_EQ(screen_pixels(), plain);
  set_backend(nullptr);
}

TEST(Poster, TooLargeOrNoPictureIsRefused) {
  const PosterRun big = poster_run(mandel, "", 26);  // 16640 x 12480
  EXPECT_FALSE(big.poster.made);
  EXPECT_NE(big.poster.error.find("16384"), std::string::npos) << big.poster.error;
  const PosterRun largest = poster_run(mandel, "", 1);
  EXPECT_TRUE(largest.poster.made);

  test::start({});
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  std::string error;
  EXPECT_FALSE(draw_poster(1, pixels, w, h, error));  // no screen has registered a picture
  EXPECT_NE(error.find("no picture"), std::string::npos) << error;
}

// A signal that comes once the poster is drawn, while its last rows are written or the file is
// put in place, abandons it as one during the drawing does: no poster, no temporary file, and
// the reason said. The drawing here hands its rows without looking for the signal itself.
TEST(Poster, ASignalWhileTheEndPosterIsWrittenAbandonsIt) {
  enum class When { before_the_last_band, after_the_last_band, never };
  for (const When when : {When::before_the_last_band, When::after_the_last_band, When::never}) {
    test::TempFolder here;
    test::start({});
    const PosterDraw bands = [when](int, int width, int height, const PosterRows& rows,
                                    std::string&) {
      const std::vector<std::uint8_t> band(static_cast<std::size_t>(width) * 8, 3);
      for (int top = 0; top < height; top += 8) {
        if (top + 8 >= height && when == When::before_the_last_band) request_end(143, 15);
        if (!rows(band.data(), static_cast<std::size_t>(std::min(8, height - top)))) return false;
      }
      if (when == When::after_the_last_band) request_end(143, 15);
      return true;
    };
    const PosterSource picture(bands, PosterNeeds::nothing);
    set_poster_options(1, "p.png");
    std::string error;
    const bool made = write_end_poster(error);
    set_poster_options(4, "");
    const auto files = std::distance(std::filesystem::directory_iterator("."),
                                     std::filesystem::directory_iterator());
    if (when == When::never) {
      EXPECT_TRUE(made) << error;
      EXPECT_TRUE(std::filesystem::exists("p.png"));
      continue;
    }
    EXPECT_FALSE(made) << static_cast<int>(when);
    EXPECT_NE(error.find("abandoned"), std::string::npos) << error;
    EXPECT_EQ(files, 0) << "a poster or a temporary file is left: " << static_cast<int>(when);
    clear_end_request();
  }
}

// F9's posters are named after the time and replace no file: one that has the name already
// stays, and the poster takes the next free name.
TEST(Poster, SavedPostersReplaceNoFile) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 24;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  t.tm_isdst = -1;
  EXPECT_EQ(poster_file_name(std::mktime(&t)), "vgafractals-poster-20261224-090507.png");

  test::TempFolder here;
  test::start({});
  const PosterSource picture(mandel_poster({-2.7, 1.7, -2.0, 2.0, 639, 459, 2}));
  set_poster_options(1, "");
  const std::time_t now = std::time(nullptr);
  for (std::time_t s = now; s <= now + 2; ++s) std::ofstream(poster_file_name(s)) << "keep";
  std::vector<std::string> news;
  for (int i = 0; i < 3; ++i) news.push_back(save_poster_now());
  set_poster_options(4, "");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names.size(), 6u);
  for (std::time_t s = now; s <= now + 2; ++s) {
    std::ifstream kept(poster_file_name(s));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep") << poster_file_name(s);
  }
  for (const std::string& n : news) {
    EXPECT_TRUE(n.starts_with("Saved vgafractals-poster-")) << n;
    EXPECT_TRUE(n.ends_with("-2.png (640 x 480)") || n.ends_with("-3.png (640 x 480)") ||
                n.ends_with("-4.png (640 x 480)"))
        << n;
  }
}

}  // namespace
}  // namespace vf
