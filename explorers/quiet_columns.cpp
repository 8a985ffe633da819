#include "explorers/quiet_columns.h"

#include <algorithm>
#include <atomic>
#include <cfenv>

#include "dos/graphics.h"
#include "dos/keyboard.h"

namespace vf {
namespace {

// Rows turned from the pool's column order into row order at a time: a stretch of each column's
// values, one cache line, and the rows they make stay in the first-level cache.
constexpr std::size_t kTileRows = 16;
// A block has at least this many columns where the polls allow.
constexpr std::size_t kFewestColumns = 16;
// Blocks of at least this many columns are put by several threads.
constexpr std::size_t kSharedBlock = 64;
// A drawing by rows hands out its last rows (this many for each thread) in pieces of about a
// quarter of a row, and no piece of fewer points than kFewestPiecePoints: whole rows elsewhere,
// since each call of the lanes has a start and an end at which few of them are busy.
constexpr std::size_t kSplitRowsPerThread = 2;
constexpr std::size_t kPiecesPerRow = 4;
constexpr std::size_t kFewestPiecePoints = 64;
// Whether the workers that have computed their columns help to put the blocks. In the page a
// worker woken for a block, and woken again to end, starts milliseconds later (the browser's
// threads), which costs more than putting the block on the drawing thread alone.
#ifdef __EMSCRIPTEN__
constexpr bool kWorkersPutBlocks = false;
#else
constexpr bool kWorkersPutBlocks = true;
#endif

}  // namespace

std::size_t draw_quiet_columns(PixelPool& pool, const std::vector<std::int16_t>& columns,
                               std::size_t k, std::int16_t first_row, std::size_t rows,
                               ColumnMirrors mirrors) {
  if (rows == 0) return 0;
  const auto quiet = static_cast<std::size_t>(std::max(0LL, quiet_kbhits_ahead()));
  const std::size_t wanted = std::min(columns.size() - k, quiet / rows);
  if (wanted == 0) return 0;
  if (kWorkersPutBlocks) pool.expect_sharing();
  // The next few columns (computed now, or waited for), and after them every one already done:
  // the more columns a block has, the fewer times each cache line of the page is written and the
  // less each row's call costs a point.
  std::vector<const std::int8_t*> values;
  while (values.size() < std::min(wanted, kFewestColumns)) {
    const std::int8_t* v = pool.column(k + values.size());
    if (v == nullptr) break;
    values.push_back(v);
  }
  while (!values.empty() && values.size() < wanted) {
    const std::int8_t* v = pool.column_if_done(k + values.size());
    if (v == nullptr) break;
    values.push_back(v);
  }
  const std::size_t ready = values.size();
  if (ready == 0) return 0;
  std::vector<std::int16_t> cols(columns.begin() + static_cast<std::ptrdiff_t>(k),
                                 columns.begin() + static_cast<std::ptrdiff_t>(k + ready));
  std::vector<std::int16_t> mirrored_cols;
  if (mirrors.col_mirror >= 0)
    for (const std::int16_t col : cols)
      mirrored_cols.push_back(static_cast<std::int16_t>(mirrors.col_mirror - col));
  std::atomic<bool> any{false};
  // Rows [begin, end) of the block, with their mirror images: a piece of the page no other piece
  // writes (a row's mirror image is a row of no other piece, or itself).
  const SharedJob put_rows = [&](std::size_t begin, std::size_t end) {
    std::vector<std::int8_t> tile(kTileRows * ready);
    bool put = false;
    for (std::size_t r0 = begin; r0 < end; r0 += kTileRows) {
      const std::size_t n = std::min(kTileRows, end - r0);
      for (std::size_t j = 0; j < ready; ++j)
        for (std::size_t r = 0; r < n; ++r) tile[r * ready + j] = values[j][r0 + r];
      for (std::size_t r = 0; r < n; ++r) {
        const int row = first_row + static_cast<int>(r0 + r);
        const std::int8_t* colours = tile.data() + r * ready;
        put |= put_row(row, cols.data(), colours, ready);
        if (mirrors.row_mirror >= 0)
          put |= put_row(mirrors.row_mirror - row, cols.data(), colours, ready);
        if (mirrors.col_mirror >= 0) {
          put |= put_row(row, mirrored_cols.data(), colours, ready);
          put |= put_row(mirrors.row_mirror - row, mirrored_cols.data(), colours, ready);
        }
      }
    }
    if (put) any.store(true, std::memory_order_relaxed);
  };
  // A block of many columns is shared with the workers that have finished computing; a page not
  // made yet is made by the first point, on this thread.
  // After the drawing's last block no work is shared: the workers are told so with it (or before
  // it, when it is put on this thread alone), so that they end while it is being put.
  const bool last = k + ready == columns.size();
  if (kWorkersPutBlocks && ready >= kSharedBlock && page_made()) {
    pool.share(rows, kTileRows, put_rows, last);
  } else {
    if (last) pool.end_sharing();
    put_rows(0, rows);
  }
  if (any.load(std::memory_order_relaxed)) mark_page_drawn();
  skip_quiet_kbhits(static_cast<long long>(ready * rows));
  return ready;
}

bool draw_quiet_rows(const std::vector<std::int16_t>& columns, std::int16_t first_row,
                     std::size_t rows, std::size_t polls_made, ColumnMirrors mirrors,
                     const RowValues& values) {
  const std::size_t n = columns.size();
  if (n == 0 || rows == 0 || polls_made > n * rows) return false;
  const long long polls = static_cast<long long>(n * rows - polls_made);
  if (quiet_kbhits_ahead() < polls) return false;
  std::vector<std::int16_t> mirrored_cols;
  if (mirrors.col_mirror >= 0)
    for (const std::int16_t col : columns)
      mirrored_cols.push_back(static_cast<std::int16_t>(mirrors.col_mirror - col));
  // Neighbouring columns from left to right (as every explorer's are), put in one sweep a row;
  // their mirror images then run from right to left.
  bool run = true;
  for (std::size_t i = 1; i < n; ++i) run &= columns[i] == columns[i - 1] + 1;
  // The columns [b, e), their values colours[0, e - b).
  const auto put_columns = [&](int row, std::size_t b, std::size_t e, const std::int8_t* colours) {
    return run ? put_span(row, columns[b], colours, e - b)
               : put_row(row, columns.data() + b, colours, e - b);
  };
  // The mirror images of the columns [b, e): `reversed` holds their values from left to right.
  const auto put_mirrored = [&](int row, std::size_t b, std::size_t e, const std::int8_t* colours,
                                const std::int8_t* reversed) {
    return run ? put_span(row, mirrored_cols[e - 1], reversed, e - b)
               : put_row(row, mirrored_cols.data() + b, colours, e - b);
  };
  // The pieces handed out: rows [0, whole) in full, then each of the other rows in `split`
  // pieces.
  const auto threads = static_cast<std::size_t>(std::max(1, explorer_threads()));
  const std::size_t split =
      threads > 1 ? std::clamp<std::size_t>(n / kFewestPiecePoints, 1, kPiecesPerRow) : 1;
  const std::size_t whole = split > 1 ? rows - std::min(rows, kSplitRowsPerThread * threads) : rows;
  const std::size_t pieces = whole + (rows - whole) * split;
  std::atomic<bool> any{false};
  // Piece p with its mirror images: a piece of the page no other piece writes (a row's mirror
  // image is a row of no other piece, or itself; so is a column's). `colours` has room for two
  // rows of values.
  const auto put = [&](std::size_t p, std::int8_t* colours) {
    std::size_t r = p, b = 0, e = n;
    if (p >= whole) {
      r = whole + (p - whole) / split;
      const std::size_t s = (p - whole) % split;
      b = n * s / split;
      e = n * (s + 1) / split;
    }
    const int row = first_row + static_cast<int>(r);
    values(static_cast<std::int16_t>(row), b, e - b, colours);
    bool put = put_columns(row, b, e, colours);
    if (mirrors.row_mirror >= 0) put |= put_columns(mirrors.row_mirror - row, b, e, colours);
    if (mirrors.col_mirror >= 0) {
      std::int8_t* reversed = colours + n;
      if (run) std::reverse_copy(colours, colours + (e - b), reversed);
      put |= put_mirrored(row, b, e, colours, reversed);
      put |= put_mirrored(mirrors.row_mirror - row, b, e, colours, reversed);
    }
    return put;
  };
  std::size_t first_shared = 0;
  std::vector<std::int8_t> colours(2 * n);
  if (!page_made()) {  // the first point makes the page, on this thread
    if (put(0, colours.data())) any.store(true, std::memory_order_relaxed);
    first_shared = 1;
  }
  std::atomic<std::size_t> next{first_shared};
  const auto run_pieces = [&](std::int8_t* out) {
    bool put_any = false;
    for (std::size_t p; (p = next.fetch_add(1, std::memory_order_relaxed)) < pieces;)
      put_any |= put(p, out);
    if (put_any) any.store(true, std::memory_order_relaxed);
  };
  {
    // The helpers compute with this thread's rounding and precision settings.
    std::fenv_t env;
    std::fegetenv(&env);
    ThreadTask helpers;
    helpers.start(std::min(threads - 1, pieces - first_shared), [&] {
      std::fesetenv(&env);
      std::vector<std::int8_t> out(2 * n);
      run_pieces(out.data());
    });
    run_pieces(colours.data());
    helpers.finish();  // the rows are all taken: no wait for a helper still waking
  }
  if (any.load(std::memory_order_relaxed)) mark_page_drawn();
  skip_quiet_kbhits(polls);
  return true;
}

}  // namespace vf
