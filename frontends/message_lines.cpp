/*
 * Wraps text greedily, measuring each candidate line with the caller's width function.
 */
#include "frontends/message_lines.h"

namespace vf {
namespace {

// The longest start of `word` (at least one character) that fits.
std::size_t fitting_prefix(std::string_view word, float max_width,
                           const std::function<float(std::string_view)>& width) {
  // Stops at one character even if that is too wide, so the caller's loop always moves forward.
  std::size_t n = word.size();
  while (n > 1 && width(word.substr(0, n)) > max_width) --n;
  return n;
}

}  // namespace

std::vector<std::string> message_lines(std::string_view text, float max_width,
                                       const std::function<float(std::string_view)>& width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    std::string_view word =
        text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
    at = space == std::string_view::npos ? text.size() : space + 1;
    const std::string joined = line.empty() ? std::string(word) : line + ' ' + std::string(word);
    if (width(joined) <= max_width) {
      line = joined;
      continue;
    }
    // The finished line goes out before the long word is cut. At one unit a character and
    // max_width 4, "ab cdefghi" gives "ab", "cdef", "ghi".
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    while (!word.empty() && width(word) > max_width) {
      const std::size_t n = fitting_prefix(word, max_width, width);
      lines.emplace_back(word.substr(0, n));
      word.remove_prefix(n);
    }
    // What is left of the word starts the next line, where following words can still join it.
    line = std::string(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace vf
