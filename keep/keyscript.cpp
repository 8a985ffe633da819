/*
 * Turns script text into a list of KeyPress values, and reads that text from a file or standard
 * input. parse() empties the output and calls item() until the text is used up; item() deals with
 * plain characters, line ends and comments itself and hands what stands between '<' and '>' to
 * named(). Presses reach the list through add(), and an <after N> waits in after_ until the next
 * key or <close> takes it. The first error ends the parse through fail(), which empties the list,
 * so that a failed script leaves no presses behind.
 */
#include "keep/keyscript.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vf {
namespace {

struct NamedKey {
  std::string_view name;  // lower case
  std::uint8_t code;
  bool extended;  // 0 first, then `code` as the scan code
};

// The array size must equal the number of entries: a spare entry would have an empty name, and <>
// would match it.
constexpr std::array<NamedKey, 26> kNamedKeys{{
    {"esc", 27, false}, {"tab", 9, false},   {"enter", 13, false}, {"space", 32, false},
    {"bs", 8, false},   {"lt", '<', false},  {"up", 72, true},     {"down", 80, true},
    {"left", 75, true}, {"right", 77, true}, {"pgup", 73, true},   {"pgdn", 81, true},
    {"home", 71, true}, {"end", 79, true},   {"ins", 82, true},    {"del", 83, true},
    {"f1", 59, true},   {"f2", 60, true},    {"f3", 61, true},     {"f4", 62, true},
    {"f5", 63, true},   {"f6", 64, true},    {"f7", 65, true},     {"f8", 66, true},
    {"f9", 67, true},   {"f10", 68, true},
}};

// ASCII lower case (the script is ASCII; bytes above 127 never match a name).
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Whether `s` is `name` (lower case) in any case.
bool is_named(std::string_view s, std::string_view name) {
  // The sizes are compared first because std::equal reads as many characters of `name` as `s` has.
  // Only `s` is lowered, so `name` must be lower case already.
  return s.size() == name.size() &&
         std::equal(s.begin(), s.end(), name.begin(), [](char a, char b) { return lower(a) == b; });
}
bool starts_named(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && is_named(s.substr(0, prefix.size()), prefix);
}

constexpr std::string_view kAfter = "after";
constexpr std::string_view kClock = "clock";
// Largest <after N>: the count of kbhit() calls is kept in an int.
constexpr std::uint64_t kMaxAfter = 1'000'000'000;
// An item quoted in an error is cut to this many characters (the message cuts it further).
constexpr std::size_t kQuotedItem = 100;

const std::string kAfterNeeds =
    "<after N> needs N, a whole number from 0 to " + std::to_string(kMaxAfter);
const std::string kClockNeeds = "<clock N> needs N, a whole number of seconds from 0 to " +
                                std::to_string(std::numeric_limits<std::int64_t>::max());
constexpr std::string_view kNamesExpected =
    "not a key name; expected <Esc> <Tab> <Enter> <Space> <BS> <lt> <Up> <Down> <Left> <Right> "
    "<PgUp> <PgDn> <Home> <End> <Ins> <Del> <F1>..<F10>, a code <0>..<255>, <after N>, "
    "<clock N>, <close>, <back> or <forward>";

bool is_line_end(char c) {
  return c == '\n' || c == '\r';
}

// Parses one script in one pass: every character is looked at a bounded number of times.
class ScriptParser {
 public:
  // Keeps a view and two references, so the script, the presses and the error must outlive the
  // parser.
  ScriptParser(std::string_view script, ScriptForm form, std::vector<KeyPress>& presses,
               KeyScriptError& error)
      : s_(script), file_(form == ScriptForm::file), presses_(presses), error_(error) {}

  bool parse() {
    presses_.clear();
    if (s_.size() > kMaxScriptBytes)
      return fail(
          0, {},
          "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes (64 MiB)");
    // No item is shorter than one character: room for all of them at once, so that the
    // storage never moves (the pages never written are never taken).
    presses_.reserve(std::min(s_.size(), kMaxScriptItems));
    // Each successful item() moves i_ forward by at least one character, so the loop ends.
    while (i_ < s_.size()) {
      if (!item()) return false;
    }
    // 0 is a valid count, so a pending one is told by >= 0. For "a<after 3>" the error gives
    // position 1 and the text "<after 3>".
    if (after_ >= 0)
      return fail(after_at_, after_text_,
                  "<after N> at the end of the script: a key (or <close>) must follow it");
    return true;
  }

 private:
  // Returns false in every case, so that a caller can report and stop in one statement.
  bool fail(std::size_t at, std::string_view text, std::string why) {
    error_ = {at, std::string(text.substr(0, kQuotedItem)), std::move(why)};
    presses_.clear();
    return false;
  }

  bool add(KeyPress p, std::size_t at) {
    // Tested before the push: the list never outgrows the room parse() reserved.
    if (presses_.size() == kMaxScriptItems)
      return fail(at, {},
                  "more than " + std::to_string(kMaxScriptItems) +
                      " items: a script holds at most that many");
    presses_.push_back(p);
    return true;
  }

  // A key (with the pending <after N>, if any).
  bool key(KeyCodes codes, std::size_t at) {
    KeyPress p;
    p.codes = codes;
    // The count is handed over and reset, so it holds for one key: in "<after 5>ab" the a gets 5
    // and the b gets -1.
    p.after = after_;
    after_ = -1;
    return add(p, at);
  }

  bool item() {
    const std::size_t at = i_;
    const char ch = s_[i_];
    // char may be signed, and a byte above 127 would then be negative and pass as ASCII without
    // the cast.
    if (static_cast<unsigned char>(ch) > 127)
      return fail(at, s_.substr(at, 1),
                  "not an ASCII character: a script is ASCII text (write <N> for the code N)");
    // after_ is left alone here and in comments, so <after N> may end one line and its key begin a
    // later one.
    if (file_ && is_line_end(ch)) {  // line ends are not keys
      ++i_;
      return true;
    }
    // Anywhere but at the start of a line '#' is an ordinary key.
    if (file_ && ch == '#' && (at == 0 || s_[at - 1] == '\n')) {  // a comment, to its line's end
      const std::size_t end = s_.find('\n', at);
      // Stops on the '\n' itself, which the next item() skips as a line end.
      i_ = end == std::string_view::npos ? s_.size() : end;
      return true;
    }
    if (ch != '<') {
      ++i_;
      return key({static_cast<std::uint8_t>(ch)}, at);
    }
    // A named item: up to its '>', which must stand on the same line in a file.
    std::size_t close = at + 1;
    while (close < s_.size() && s_[close] != '>' && !(file_ && is_line_end(s_[close]))) ++close;
    if (close == s_.size() || s_[close] != '>')
      return fail(at, s_.substr(at, close - at),
                  std::string("'<' begins an item with no '>' to end it") +
                      (file_ ? " on its line" : "") + "; write <lt> for the character '<'");
    // Moved past the '>' before named() runs, which therefore never touches i_.
    i_ = close + 1;
    const std::string_view text = s_.substr(at, close + 1 - at);
    // For "<Up>" `text` is the whole item, quoted in errors, and the name passed is "Up".
    return named(text.substr(1, text.size() - 2), text, at);
  }

  bool named(std::string_view name, std::string_view text, std::size_t at) {
    // The name must end or go on with a space: <afterx> falls through to the key names and is
    // refused there.
    if (starts_named(name, kAfter) &&
        (name.size() == kAfter.size() || name[kAfter.size()] == ' ')) {
      // Skips the word and one space: "after 12" leaves "12". A bare "after" leaves nothing, and a
      // second space stays in; parse_decimal() refuses both.
      const auto n =
          parse_decimal(name.substr(std::min(name.size(), kAfter.size() + 1)), kMaxAfter);
      if (!n) return fail(at, text, kAfterNeeds);
      if (after_ >= 0)
        return fail(at, text, "a second <after N> before one key: each key takes one <after N>");
      // Fits, as kMaxAfter is below the largest 32-bit value. Place and text are kept for the
      // error at the end of the script.
      after_ = static_cast<std::int32_t>(*n);
      after_at_ = at;
      after_text_ = text;
      return true;
    }
    if (starts_named(name, kClock) &&
        (name.size() == kClock.size() || name[kClock.size()] == ' ')) {
      const auto n = parse_decimal(name.substr(std::min(name.size(), kClock.size() + 1)),
                                   static_cast<std::uint64_t>(INT64_MAX));
      if (!n) return fail(at, text, kClockNeeds);
      if (after_ >= 0)
        return fail(at, text,
                    "<clock N> stands between <after N> and its key: <after N> goes right before "
                    "a key or <close>");
      KeyPress p;
      p.clock = static_cast<std::int64_t>(*n);
      return add(p, at);
    }
    if (is_named(name, "back") || is_named(name, "forward")) {
      if (after_ >= 0)
        return fail(at, text,
                    "<after N> before a history move: <back> and <forward> are taken at a key "
                    "wait, never while the program draws");
      KeyPress p;
      p.move = is_named(name, "back") ? -1 : 1;
      return add(p, at);
    }
    if (is_named(name, "close")) {
      KeyPress p;
      p.close = true;
      // Takes the pending count as key() does, but the press carries no codes.
      p.after = after_;
      after_ = -1;
      return add(p, at);
    }
    // all_of is true for an empty name, so <> is kept out here and ends as an unknown name.
    if (!name.empty() &&
        std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      // Leading zeros are accepted: <007> is code 7, while <256> is refused.
      const auto n = parse_decimal(name, 255);
      if (!n) return fail(at, text, "a key code is a number from 0 to 255");
      return key({static_cast<std::uint8_t>(*n)}, at);
    }
    const auto k = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                [&](const NamedKey& nk) { return is_named(name, nk.name); });
    if (k == kNamedKeys.end()) return fail(at, text, std::string(kNamesExpected));
    // <Up> becomes the pair 0, 72 in a single press, <Esc> the single code 27.
    return k->extended ? key({0, k->code}, at) : key({k->code}, at);
  }

  std::string_view s_;
  bool file_;
  std::vector<KeyPress>& presses_;
  KeyScriptError& error_;
  std::size_t i_ = 0;
  std::int32_t after_ = -1;  // the pending <after N>, or -1
  std::size_t after_at_ = 0;
  std::string_view after_text_;
};

}  // namespace

std::optional<std::uint64_t> parse_decimal(std::string_view digits, std::uint64_t max) {
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // A number too large for 64 bits comes back as an error code, not wrapped round, so it is
  // refused like one above `max`.
  if (ec != std::errc() || end != digits.data() + digits.size() || v > max) return std::nullopt;
  return v;
}

bool parse_key_script(std::string_view script, std::vector<KeyPress>& presses,
                      KeyScriptError& error, ScriptForm form) {
  return ScriptParser(script, form, presses, error).parse();
}

bool read_script_file(const std::string& name, std::string& text, std::string& error) {
  const bool standard_input = name == "-";
  std::FILE* file = standard_input ? stdin : std::fopen(name.c_str(), "rb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  text.clear();
  // Read no further than the longest script, and one byte more to know that it is longer.
  struct stat st {};
  // The size only saves reallocations; the loop below decides how much is read, so a pipe or a
  // failed fstat() does no harm.
  if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    text.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxScriptBytes));
  char buffer[65536];
  bool failed = false, too_long = false;
  while (!failed && !too_long) {
    // At least 1, since `text` never exceeds the limit. With exactly kMaxScriptBytes read, one
    // more byte is asked for: getting it means too long, getting none means the script just fits.
    const std::size_t room = kMaxScriptBytes + 1 - text.size();
    const std::size_t n = std::fread(buffer, 1, std::min(sizeof buffer, room), file);
    if (n == 0) {
      // fread() gives 0 both at the end and on an error; ferror() tells them apart.
      failed = std::ferror(file) != 0;
      break;
    }
    if (text.size() + n > kMaxScriptBytes) {
      too_long = true;
      break;
    }
    text.append(buffer, n);
  }
  // Saved before fclose(), which may change errno.
  const int saved = errno;
  if (!standard_input) std::fclose(file);
  if (failed) error = std::strerror(saved);
  if (too_long) {
    error = "longer than " + std::to_string(kMaxScriptBytes) + " bytes (64 MiB)";
    text.clear();
  }
  return !failed && !too_long;
}

std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t position) {
  const std::string_view before = text.substr(0, std::min(position, text.size()));
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t start = before.rfind('\n');
  return {line, start == std::string_view::npos ? position + 1 : position - start};
}

}  // namespace vf
