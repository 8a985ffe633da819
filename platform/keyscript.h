// Key scripts (--keys): ASCII text, one key press per item; see the README for the syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace vf {

struct KeyScriptError {
  std::size_t position = 0;  // 0-based offset of the item that was not understood
  std::string text;          // that item's text
};

// Parses a script; on failure returns false and fills `error`.
bool parse_key_script(std::string_view script, std::vector<KeyPress>& presses,
                      KeyScriptError& error);

}  // namespace vf
