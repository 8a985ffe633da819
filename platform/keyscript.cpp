#include "platform/keyscript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace vf {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t code;
  bool extended;  // 0 first, then `code` as the scan code
};

constexpr std::array<NamedKey, 25> kNamedKeys{{
    {"esc", 27, false}, {"tab", 9, false},   {"enter", 13, false}, {"space", 32, false},
    {"bs", 8, false},   {"lt", '<', false},  {"up", 72, true},     {"down", 80, true},
    {"left", 75, true}, {"right", 77, true}, {"pgup", 73, true},   {"pgdn", 81, true},
    {"home", 71, true}, {"end", 79, true},   {"ins", 82, true},    {"del", 83, true},
    {"f1", 59, true},   {"f2", 60, true},    {"f3", 61, true},     {"f4", 62, true},
    {"f5", 63, true},   {"f6", 64, true},    {"f7", 65, true},     {"f8", 66, true},
    {"f9", 67, true},
}};

std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

// A whole decimal number (digits only, no sign), or nothing.
std::optional<long> number(std::string_view s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

bool parse_key_script(std::string_view script, std::vector<KeyPress>& presses,
                      KeyScriptError& error) {
  presses.clear();
  int after = -1;
  std::size_t after_pos = 0;
  for (std::size_t i = 0; i < script.size();) {
    const unsigned char ch = static_cast<unsigned char>(script[i]);
    if (ch != '<') {
      if (ch > 127) {
        error = {i, std::string(1, script[i])};
        return false;
      }
      presses.push_back({{ch}, after});
      after = -1;
      ++i;
      continue;
    }
    const std::size_t close = script.find('>', i);
    if (close == std::string_view::npos) {
      error = {i, std::string(script.substr(i))};
      return false;
    }
    const std::string_view item = script.substr(i, close - i + 1);
    const std::string name = lower(script.substr(i + 1, close - i - 1));
    auto fail = [&] {
      error = {i, std::string(item)};
      return false;
    };
    if (name == "f10") {
      presses.push_back({{0, 68}, after});
      after = -1;
    } else if (name.rfind("after ", 0) == 0) {
      const auto n = number(std::string_view(name).substr(6));
      if (!n || after >= 0) return fail();
      after = static_cast<int>(*n);
      after_pos = i;
    } else if (const auto n = number(name)) {
      if (*n > 255) return fail();
      presses.push_back({{static_cast<std::uint8_t>(*n)}, after});
      after = -1;
    } else {
      const auto key = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                    [&](const NamedKey& k) { return k.name == name; });
      if (key == kNamedKeys.end()) return fail();
      if (key->extended)
        presses.push_back({{0, key->code}, after});
      else
        presses.push_back({{key->code}, after});
      after = -1;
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
