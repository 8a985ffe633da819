// The runs a mirrored poster keeps its rows shown again as: the bytes of a few rows worked out
// by hand from the format, and rows of every run length decoded to themselves within the width.
#include "explorers/explorer_poster_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vf {
namespace {

std::vector<std::uint8_t> runs_of(const std::vector<std::uint8_t>& row) {
  std::vector<std::uint8_t> out(row.size() + 8, 0xAA);
  out.resize(encode_runs(row.data(), static_cast<int>(row.size()), out.data()));
  return out;
}

std::vector<std::uint8_t> times(int n, std::uint8_t colour) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(n), colour);
}

TEST(PosterRuns, BytesOfRowsByHand) {
  std::vector<std::uint8_t> zeros_then_white = times(20, 0);
  zeros_then_white.push_back(15);
  const struct {
    const char* what;
    std::vector<std::uint8_t> row, runs;
  } cases[] = {
      {"one pixel", {3}, {0x03}},
      {"runs of 2, 1, 3", {1, 1, 2, 3, 3, 3}, {0x11, 0x02, 0x23}},
      {"the longest one-byte run", times(15, 5), {0xE5}},
      {"the shortest longer run", times(16, 7), {0xF7, 0x00}},
      {"17", times(17, 7), {0xF7, 0x01}},
      {"the longest with one more byte", times(143, 2), {0xF2, 0x7F}},
      {"the shortest with two more", times(144, 2), {0xF2, 0x80, 0x01}},
      {"a row of 16000", times(16000, 9), {0xF9, 0xF0, 0x7C}},
      {"colour 0 then 15", zeros_then_white, {0xF0, 0x04, 0x0F}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runs_of(c.row), c.runs) << c.what;
    std::vector<std::uint8_t> back(c.row.size(), 0xEE);
    decode_runs(c.runs.data(), static_cast<int>(back.size()), back.data());
    EXPECT_EQ(back, c.row) << c.what;
  }
}

// Rows made of runs of every length from 1 to 40 and some far longer, in every colour, at widths
// that end a run anywhere in the eight pixels read at a time; and rows with no two neighbours
// alike (the longest runs can be: a byte a pixel).
TEST(PosterRuns, RowsComeBackWhole) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> row;
    const std::size_t width = 1 + random() % 3000;
    const bool all_different = round % 4 == 0;
    while (row.size() < width) {
      const int length = all_different    ? 1
                         : round % 7 == 0 ? 100 + static_cast<int>(random() % 20000)
                                          : 1 + static_cast<int>(random() % 40);
      std::uint8_t colour = static_cast<std::uint8_t>(random() % 16);
      if (all_different && !row.empty() && colour == row.back()) colour = (colour + 1) % 16;
      for (int i = 0; i < length && row.size() < width; ++i) row.push_back(colour);
    }
    const std::vector<std::uint8_t> runs = runs_of(row);
    const std::string what = "round " + std::to_string(round);
    EXPECT_LE(runs.size(), width) << what;
    if (all_different) {
      EXPECT_EQ(runs.size(), width) << what;
    }
    // Decoded into a row with a guard after it: nothing is written past the width.
    std::vector<std::uint8_t> back(width + 16, 0xEE);
    decode_runs(runs.data(), static_cast<int>(width), back.data());
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + width), row) << what;
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + width, back.end()), times(16, 0xEE)) << what;
  }
}

}  // namespace
}  // namespace vf
