#include "keep/keyscript.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace vf {
namespace {

struct NamedKey {
  std::string_view name;  // lower case
  std::uint8_t code;
  bool extended;  // 0 first, then `code` as the scan code
};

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
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

constexpr std::string_view kAfter = "after ";
constexpr std::string_view kClock = "clock ";
// Largest <after N>: the count of kbhit() calls is kept in an int.
constexpr std::uint64_t kMaxAfter = 1'000'000'000;

}  // namespace

std::optional<std::uint64_t> parse_decimal(std::string_view digits, std::uint64_t max) {
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size() || v > max) return std::nullopt;
  return v;
}

bool parse_key_script(std::string_view script, std::vector<KeyPress>& presses,
                      KeyScriptError& error, ScriptForm form) {
  presses.clear();
  int after = -1;  // the pending <after N>, or -1
  std::size_t after_pos = 0;
  auto press = [&](std::vector<std::uint8_t> codes) {
    presses.push_back({std::move(codes), after, std::nullopt});
    after = -1;
  };
  for (std::size_t i = 0; i < script.size();) {
    const auto ch = static_cast<unsigned char>(script[i]);
    if (ch > 127) {
      error = {i, std::string(1, script[i])};
      return false;
    }
    if (form == ScriptForm::file && (ch == '\n' || ch == '\r')) {  // line ends are not keys
      ++i;
      continue;
    }
    if (form == ScriptForm::file && ch == '#' && (i == 0 || script[i - 1] == '\n')) {
      const std::size_t end = script.find('\n', i);  // a comment, to the end of its line
      i = end == std::string_view::npos ? script.size() : end;
      continue;
    }
    if (ch != '<') {
      press({ch});
      ++i;
      continue;
    }
    std::size_t close = script.find('>', i);
    if (form == ScriptForm::file) {  // an item stays on its line
      const std::size_t line_end = script.find_first_of("\r\n", i);
      if (line_end < close) {
        error = {i, std::string(script.substr(i, line_end - i))};
        return false;
      }
    }
    if (close == std::string_view::npos) {
      error = {i, std::string(script.substr(i))};
      return false;
    }
    const std::string_view item = script.substr(i, close - i + 1);
    const std::string name = lower(item.substr(1, item.size() - 2));
    auto fail = [&] {
      error = {i, std::string(item)};
      return false;
    };
    if (name.starts_with(kAfter)) {
      const auto n = parse_decimal(std::string_view(name).substr(kAfter.size()), kMaxAfter);
      if (!n || after >= 0) return fail();  // a number is needed, and one <after> per key
      after = static_cast<int>(*n);
      after_pos = i;
    } else if (name.starts_with(kClock)) {
      const auto n = parse_decimal(std::string_view(name).substr(kClock.size()),
                                   static_cast<std::uint64_t>(INT64_MAX));
      if (!n || after >= 0) return fail();  // a number is needed, and <after N> goes before a key
      presses.push_back({{}, -1, static_cast<std::int64_t>(*n)});
    } else if (name == "back" || name == "forward") {
      if (after >= 0) return fail();  // taken at a blocking read: never while drawing
      presses.push_back({{}, -1, std::nullopt, false, name == "back" ? -1 : 1});
    } else if (name == "close") {
      presses.push_back({{}, after, std::nullopt, true});
      after = -1;
    } else if (const auto n = parse_decimal(name, 255)) {
      press({static_cast<std::uint8_t>(*n)});
    } else {
      const auto key = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                    [&](const NamedKey& k) { return k.name == name; });
      if (key == kNamedKeys.end()) return fail();
      if (key->extended)
        press({0, key->code});
      else
        press({key->code});
    }
    i = close + 1;
  }
  if (after >= 0) {  // <after N> with no key behind it
    const std::size_t end =
        form == ScriptForm::file ? script.find_first_of("\r\n", after_pos) : std::string_view::npos;
    error = {after_pos, std::string(script.substr(after_pos, end - after_pos))};
    return false;
  }
  return true;
}

bool read_script_file(const std::string& name, std::string& text, std::string& error) {
  const bool standard_input = name == "-";
  std::FILE* file = standard_input ? stdin : std::fopen(name.c_str(), "rb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  text.clear();
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  const int saved = errno;
  if (!standard_input) std::fclose(file);
  if (failed) error = std::strerror(saved);
  return !failed;
}

std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t position) {
  const std::string_view before = text.substr(0, std::min(position, text.size()));
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t start = before.rfind('\n');
  return {line, start == std::string_view::npos ? position + 1 : position - start};
}

}  // namespace vf
