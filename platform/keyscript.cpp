/*
 * Turns the text of a key script into a list of key presses in one pass from left to right. A
 * plain character is a press by itself, while an item in angle brackets is a delay for the next
 * key, a character code or a key name, tried in that order. Parsing stops at the first item it
 * cannot read and hands back its offset and text.
 */
#include "platform/keyscript.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vf {
namespace {

struct NamedKey {
  std::string_view name;  // lower case
  std::uint8_t code;
  bool extended;  // 0 first, then `code` as the scan code
};

// Because '<' opens an item, the character itself has to be written as <lt>.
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
// Largest <after N>: the count of kbhit() calls is kept in an int.
constexpr std::uint64_t kMaxAfter = 1'000'000'000;

}  // namespace

std::optional<std::uint64_t> parse_decimal(std::string_view digits, std::uint64_t max) {
  // The empty case needs its own test, as all_of is true for no digits. A number too big for 64
  // bits fails in from_chars, before the comparison with max.
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size() || v > max) return std::nullopt;
  return v;
}

bool parse_key_script(std::string_view script, std::vector<KeyPress>& presses,
                      KeyScriptError& error) {
  // After a failure the list still holds the presses read before the bad item, so callers must go
  // by the return value.
  presses.clear();
  int after = -1;  // the pending <after N>, or -1
  std::size_t after_pos = 0;
  // The pending delay goes to this one press and is then cleared: in "<after 5>ab" the a gets 5
  // and the b gets -1.
  auto press = [&](std::vector<std::uint8_t> codes) {
    presses.push_back({std::move(codes), after});
    after = -1;
  };
  for (std::size_t i = 0; i < script.size();) {
    const auto ch = static_cast<unsigned char>(script[i]);
    if (ch > 127) {
      error = {i, std::string(1, script[i])};
      return false;
    }
    if (ch != '<') {
      press({ch});
      ++i;
      continue;
    }
    const std::size_t close = script.find('>', i);
    if (close == std::string_view::npos) {
      error = {i, std::string(script.substr(i))};
      return false;
    }
    // The item includes both brackets, for error texts; the name leaves them out and is lowered,
    // so <Up> and <UP> are the same key.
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
    } else if (const auto n = parse_decimal(name, 255)) {
      // <65> gives the single code 65, the same press as a plain A.
      press({static_cast<std::uint8_t>(*n)});
    } else {
      const auto key = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                    [&](const NamedKey& k) { return k.name == name; });
      if (key == kNamedKeys.end()) return fail();
      // An extended key is one press of two codes: <up> becomes 0 and then 72.
      if (key->extended)
        press({0, key->code});
      else
        press({key->code});
    }
    i = close + 1;
  }
  if (after >= 0) {  // <after N> with no key behind it
    error = {after_pos, std::string(script.substr(after_pos))};
    return false;
  }
  return true;
}

}  // namespace vf
