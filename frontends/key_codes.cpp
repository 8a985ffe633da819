#include "frontends/key_codes.h"

#include <string_view>

namespace vf {

std::uint8_t letter_scan_code(char letter) {
  // The three letter rows of the PC keyboard and the scan code of each row's first key.
  struct Row {
    std::string_view keys;
    std::uint8_t first;
  };
  static constexpr Row kRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const Row& row : kRows) {
    const auto at = row.keys.find(letter);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first + at);
  }
  return 0;
}

}  // namespace vf
