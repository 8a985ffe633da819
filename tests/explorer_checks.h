// Helpers for the explorers' tests: what the frame and the help line alone draw, the
// independent arithmetic for a pixel's point, the threads of this process, and runs with
// a chosen number of computing threads.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dos/extended.h"
#include "dos/graphics.h"
#include "explorers/cosh_map.h"
#include "explorers/pixel_pool.h"
#include "tests/harness.h"

namespace vf::test {

// One step of the documented map, z = cosh(z + c) / tan(z - c) + c: the written-out step over
// the program's real functions (tests/cosh_map_test.cpp checks its formulas against the
// library's complex type).
inline std::complex<double> described_cosh_step(std::complex<double> z, std::complex<double> c) {
  return cosh_step(z, c);
}

// The documented orbit of the hyperbolic cosine explorer: z = cosh(z + c) / tan(z - c) + c from
// 0, m = |z| the root of re² + im², until `limit` iterations or m >= 10.5.
struct CoshOrbit {
  int count;
  std::complex<double> z;
};
inline CoshOrbit described_cosh_orbit(std::complex<double> c, int limit) {
  std::complex<double> z(0, 0);
  int count = 0;
  double m;
  do {
    z = described_cosh_step(z, c);
    ++count;
    m = std::sqrt(z.real() * z.real() + z.imag() * z.imag());
  } while (!(count >= limit || m >= 10.5));
  return {count, z};
}

// The colour shown for each count 1..32 when the plot test passes, from the documented
// table (colour numbers taken modulo 16).
inline constexpr int kShown[33] = {-1, 1, 2, 14, 4, 10, 6, 9, 9, 9,  10, 11, 12, 13, 14, 15, 0,
                                   1,  2, 3, 4,  5, 6,  7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

// The documented point, written as it stands: z = z * z + c with the complex type's
// product, |z| the square root of re² + im²; the colour from the table above, or -1 when the
// plot test leaves the pixel alone.
struct Described {
  int count;
  std::complex<double> z;
};
inline Described described_point(std::complex<double> c) {
  std::complex<double> z(0, 0);
  int count = 0;
  do {
    z = z * z + c;
    ++count;
  } while (!(count >= 32 || std::sqrt(z.real() * z.real() + z.imag() * z.imag()) >= 4));
  return {count, z};
}
inline int described_colour(std::complex<double> c) {
  const Described d = described_point(c);
  const extended x2 = extended(d.z.real()) * d.z.real();
  const extended y2 = extended(d.z.imag()) * d.z.imag();
  if (x2 + y2 > 16 && (x2 < 16 || y2 < 16)) return kShown[d.count];
  return -1;
}

// The screen after cleardevice, the frame rectangle and the help line in colour 6: what every
// pixel that no point is drawn on keeps.
inline std::vector<std::uint8_t> frame_and_help(int width, int height, int right, int bottom) {
  start({.keys = "", .clock = 0, .width = width, .height = height});
  cleardevice();
  setcolor(6);
  rectangle(0, 0, right, bottom);
  moveto(0, getmaxy() - 20);
  settextstyle(3, 0, 1);
  setcolor(6);
  outtext("PU/PD & cursors to move;  Space Bar to Restart;   Hit Esc key to quit");
  return screen_pixels();
}

// A region and its steps on a screen of maxcol x maxrow, as documented:
// (high - low) / cells in extended precision, stored as double. Where long double is not the
// extended format, the software form (checked against an independent table in
// extended_test.cpp) computes the operations.
struct Plane {
  double xmin, xmax, ymin, ymax;
  int maxcol, maxrow;
  static double step(double low, double high, int cells) {
    if constexpr (kLongDoubleIsExtended)
      return static_cast<double>((static_cast<long double>(high) - low) / cells);
    return soft_step(low, high, static_cast<std::int16_t>(cells));
  }
  static double coordinate(double low, double step, int cell) {
    if constexpr (kLongDoubleIsExtended)
      return static_cast<double>(low + cell * static_cast<long double>(step));
    return soft_coordinate(low, step, static_cast<std::int16_t>(cell));
  }
  double delcol() const { return step(xmin, xmax, maxcol); }
  double delrow() const { return step(ymin, ymax, maxrow); }
  // The point of pixel (col, row): each part in extended precision, stored as double.
  std::complex<double> point(int col, int row) const {
    return {coordinate(xmin, delcol(), col), coordinate(ymin, delrow(), row)};
  }
};

// The number of threads of this process.
inline int threads_now() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// The thread count once it has settled within two seconds to `expected` (the kernel may list a
// thread that was just joined for a moment longer); a thread that keeps running still shows.
inline int threads_settled_at(int expected) {
  int n = threads_now();
  for (int wait = 0; wait < 2000 && n != expected; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = threads_now();
  }
  return n;
}

// Sets how many threads compute the explorers' pixels for one scope (0: all cores).
class ComputeThreads {
 public:
  explicit ComputeThreads(int n) { explorer_threads(n); }
  ~ComputeThreads() { explorer_threads(0); }
  ComputeThreads(const ComputeThreads&) = delete;
  ComputeThreads& operator=(const ComputeThreads&) = delete;
};

// Runs a screen routine with n computing threads.
template <class Routine>
Outcome run_on(int threads, const Session& s, Routine routine) {
  ComputeThreads t(threads);
  return run(s, routine);
}

// A fresh empty folder as the current directory for one scope (a capture writes its file
// there), removed with what it holds at the end.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/vfexplorersXXXXXX";
    path_ = mkdtemp(name) ? name : "";
    char* here = getcwd(nullptr, 0);
    old_ = here ? here : "";
    std::free(here);
    if (!path_.empty() && chdir(path_.c_str()) != 0) ADD_FAILURE() << "chdir " << path_;
  }
  ~TempFolder() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

 private:
  std::string path_, old_;
};

// `pixels` with the outline of the box (l, t)-(r, b) combined by exclusive-or with `colour`, as
// the zoom box is drawn (each outline pixel once).
inline std::vector<std::uint8_t> with_box(std::vector<std::uint8_t> pixels, int width, int l, int t,
                                          int r, int b, int colour) {
  const int height = static_cast<int>(pixels.size()) / width;
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) {
      const bool outline = y == t || y == b || x == l || x == r;
      if (outline && x >= 0 && y >= 0 && x < width && y < height)
        pixels[static_cast<std::size_t>(y) * width + x] ^= static_cast<std::uint8_t>(colour);
    }
  return pixels;
}

// The first place where two screens differ, for failure messages ("" when equal).
inline std::string first_difference(const std::vector<std::uint8_t>& got,
                                    const std::vector<std::uint8_t>& want, int width) {
  if (got.size() != want.size()) return "sizes differ";
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return "pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
             "): " + std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
  return "";
}

// A key script with `key` repeated n times.
inline std::string repeat(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// Five presses of each capital letter 'H', 'I', 'K', 'M', 'P', 'Q' in the zoom box move it as
// five presses of Up, PgUp, Left, Right, Down, PgDn do: the zoomed views are the same, and
// differ from the view of the unmoved box.
inline void expect_capitals_act_as_keys(int (*routine)()) {
  const auto zoomed = [&](const std::string& moves) {
    return run({.keys = "x" + moves + "<Enter> "}, routine).pixels;
  };
  const std::vector<std::uint8_t> unmoved = zoomed("");
  const std::pair<const char*, const char*> pairs[] = {{"H", "<Up>"},   {"I", "<PgUp>"},
                                                       {"K", "<Left>"}, {"M", "<Right>"},
                                                       {"P", "<Down>"}, {"Q", "<PgDn>"}};
  for (const auto& [letter, key] : pairs) {
    const std::vector<std::uint8_t> by_letter = zoomed(repeat(letter, 5));
    EXPECT_EQ(first_difference(by_letter, zoomed(repeat(key, 5)), 640), "") << letter;
    EXPECT_NE(by_letter, unmoved) << letter;
  }
}

// Any key but Tab and ESC in the picture wait opens the box (24, 3)-(615, 456) over the first
// view on 640 x 480, its outline combined with `colour` by exclusive-or. Returns the first view.
inline std::vector<std::uint8_t> expect_box_opens(int (*routine)(), int colour) {
  const Outcome first = run({}, routine);
  for (const char* key : {"x", "<Enter>", "<F1>", " "}) {
    const Outcome o = run({.keys = key}, routine);
    EXPECT_EQ(first_difference(o.pixels, with_box(first.pixels, 640, 24, 3, 615, 456, colour), 640),
              "")
        << key;
  }
  return first.pixels;
}

// Tab in the picture wait saves the screen and draws the same view again from a cleared
// screen. A second Tab ends the name entry of a capture that reads a name, or starts another
// capture where the capture reads none: either way the view on the screen is the first one.
inline void expect_tab_redraws(int (*routine)(), long long first_view_polls) {
  TempFolder folder;  // where a capture writes its file
  const Outcome first = run({}, routine);
  const Outcome again = run({.keys = "<Tab><Tab>"}, routine);
  EXPECT_FALSE(again.returned);
  EXPECT_EQ(first_difference(again.pixels, first.pixels, first.width), "");
  EXPECT_GE(again.kbhits, 2 * first_view_polls);
  EXPECT_EQ(again.kbhits % first_view_polls, 0);
}

}  // namespace vf::test
