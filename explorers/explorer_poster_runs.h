// A poster row of colour numbers (0 to 15) kept as runs of one colour, so that the rows a
// mirrored half shows again take a small part of their width: an explorer's rows are long runs.
// Each run is one byte, its colour in the low four bits and its length less one in the high
// four, for runs of 1 to 15; a longer run has 15 in the high four bits and is followed by its
// length less 16 in groups of seven bits, the lowest first, each but the last with its top bit
// set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vf {

// Writes the runs of row[0 .. width) (each value 0 to 15) to out; returns their size, which is
// at most width bytes.
std::size_t encode_runs(const std::uint8_t* row, int width, std::uint8_t* out);

// The row of width pixels that encode_runs gave `runs` for.
void decode_runs(const std::uint8_t* runs, int width, std::uint8_t* row);

}  // namespace vf
