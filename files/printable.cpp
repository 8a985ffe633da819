/*
 * Checks the limit before each byte adds its one or four characters.
 */
#include "files/printable.h"

namespace vf {

std::string printable(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = c >= 32 && c < 127;
    // The dots come on top of the limit: "abcde" with limit 4 gives "abcd...".
    if (shown.size() + (plain ? 1 : 4) > limit) return shown + "...";
    if (plain) {
      shown += ch;
    } else {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    }
  }
  return shown;
}

}  // namespace vf
