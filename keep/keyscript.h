// Key scripts (--keys): ASCII text, one key press per item, read left to right.
//   any character but '<'   that character's code
//   <Esc> <Tab> <Enter> <Space> <BS>           27 9 13 32 8 (names are case-insensitive)
//   <Up> <Down> <Left> <Right> <PgUp> <PgDn> <Home> <End> <Ins> <Del> <F1>..<F10>
//                           extended keys: 0, then the scan code
//   <lt>                    the character '<'
//   <N>                     the single code N, 0..255 (<0><49> is an extended key)
//   <after N>               the next key is pressed while the program draws: kbhit() reports it
//                           from its (N+1)-th call after this point of the script
//   <clock N>               the value of one reading of the calendar clock (seconds): the first
//                           reading made after the keys before it have been read
//   <back> <forward>        back to the previous stop of the history, or on to the next, as
//                           Alt+Left and Alt+Right do: taken at the next blocking read that
//                           finds every earlier key read
//   <close>                 the program ends at once, as when the window is closed: at the next
//                           blocking read, or with <after N> in the (N+1)-th kbhit() call after
//                           the previous key (every call counts)
// Read from a file, a script may span lines: line ends are not keys (write <10> or <Enter>),
// and a line starting with '#' is a comment.
// A script is at most kMaxScriptBytes long and holds at most kMaxScriptItems items, from any
// source; it is parsed in one pass, in time linear in its length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/keyboard.h"

namespace vf {

inline constexpr std::size_t kMaxScriptBytes = 64u << 20;
inline constexpr std::size_t kMaxScriptItems = 16'000'000;

struct KeyScriptError {
  std::size_t position = 0;  // 0-based offset of the item that was not understood
  std::string text;          // that item's text
  std::string why;           // what is wrong with it, and what is expected
};

// Where a script comes from: the command line (every character a key) or a file (lines and
// comments).
enum class ScriptForm { line, file };

// Parses a script; on failure returns false and fills `error`. A <clock N> item becomes a
// KeyPress with no codes and `clock` set, in its place among the keys.
bool parse_key_script(std::string_view script, std::vector<KeyPress>& presses,
                      KeyScriptError& error, ScriptForm form = ScriptForm::line);

// Reads a script file whole; "-" is standard input. False and a reason on failure, and for a
// file longer than kMaxScriptBytes (read no further than that).
bool read_script_file(const std::string& name, std::string& text, std::string& error);

// The 1-based line and column of a 0-based offset in `text`.
std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t position);

// A whole decimal number written with digits only (no sign, no spaces) that is at most `max`;
// nothing for anything else. Shared by the key scripts and the command line.
std::optional<std::uint64_t> parse_decimal(std::string_view digits, std::uint64_t max);

}  // namespace vf
