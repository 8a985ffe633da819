// A message cut into lines that fit a width: the window's (and the page's) news about a file can
// name a long path, and a line wider than the window would be cut off at its edges.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vf {

// The lines of `text`, each at most `max_width` wide as `width` measures it: broken at spaces
// where a line would pass the width (the space is dropped), and inside a word only where the word
// alone is wider. An empty text gives no line.
std::vector<std::string> message_lines(std::string_view text, float max_width,
                                       const std::function<float(std::string_view)>& width);

}  // namespace vf
