// Text from outside (arguments, file names) as it is shown in a message: printable ASCII as it
// stands, every other byte as \xHH, so that a message never carries raw control or non-ASCII
// bytes to the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vf {

// `text` escaped. When the escaped text would take more than `limit` characters, it is cut
// before the escape that would pass the limit and "..." is added.
std::string printable(std::string_view text, std::size_t limit = std::string::npos);

}  // namespace vf
