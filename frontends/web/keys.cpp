#include "frontends/web/keys.h"

#include <cstdint>

namespace vf {
namespace {

struct Named {
  std::string_view key;
  std::uint8_t code;
  bool extended;  // 0 first, then `code` as the scan code
};

// The named keys the program knows. With Num Lock off the browser already reports the keypad's
// keys as the cursor and page keys; with it on they type digits.
constexpr Named kNamed[] = {
    {"Escape", 27, false},          {"Tab", 9, false},
    {"Enter", 13, false},           {"Backspace", 8, false},
    {"ArrowUp", kScanUp, true},     {"ArrowDown", kScanDown, true},
    {"ArrowLeft", kScanLeft, true}, {"ArrowRight", kScanRight, true},
    {"PageUp", kScanPgUp, true},    {"PageDown", kScanPgDn, true},
    {"Home", kScanHome, true},      {"End", kScanEnd, true},
    {"Insert", kScanIns, true},     {"Delete", kScanDel, true},
};

// 1..12 for "F1".."F12" (1, 3 to 9, 11 and 12 are the page's own keys); 0 for anything else.
int function_key(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 12 && key[1] != '0' ? n : 0;
}

// The letter of the key pressed, lower case: from the character when it is a letter, else from
// the physical key ("KeyQ"), since Alt or Ctrl may turn the character into another one. 0: not a
// letter key.
char letter_of(const BrowserKey& k) {
  if (k.key.size() == 1) {
    const char c = k.key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  }
  if (k.code.size() == 4 && k.code.starts_with("Key") && k.code[3] >= 'A' && k.code[3] <= 'Z')
    return static_cast<char>(k.code[3] + 32);
  return 0;
}

}  // namespace

KeyDown browser_key_down(const BrowserKey& k) {
  KeyDown out;
  const int f = function_key(k.key);
  if (f == 3) {  // colour cycling, as in the window (Shift+F3 turns the colours back)
    if (!k.repeat)
      out.command = k.shift ? WindowCommand::cycle_colours_back : WindowCommand::cycle_colours;
    return out;
  }
  if (f >= 4 && f <= 7) {
    // The autopilot and the pace, as in the window: a held F5 or F6 goes on halving or doubling
    // the pace.
    if (f == 4 && !k.repeat) out.command = WindowCommand::autopilot;
    if (f == 5) out.command = WindowCommand::pace_slower;
    if (f == 6) out.command = WindowCommand::pace_faster;
    if (f == 7 && !k.repeat) out.command = WindowCommand::full_speed;
    return out;
  }
  // Browsers keep F5 (reload) and F6 (the address) for themselves: Alt with the key of -, = or
  // 0 (wherever the layout puts its characters) does the same. Alt with these keys types nothing
  // in the window either.
  if (k.alt && !k.ctrl && !k.altgraph) {
    if (k.code == "Minus") out.command = WindowCommand::pace_slower;
    if (k.code == "Equal") out.command = WindowCommand::pace_faster;
    if (k.code == "Digit0" && !k.repeat) out.command = WindowCommand::full_speed;
    if (k.code == "Minus" || k.code == "Equal" || k.code == "Digit0") return out;
  }
  if (f == 1 || f == 8 || f == 9 || f == 11 || f == 12 || (k.alt && k.key == "Enter")) {
    // Holding the key must not toggle full screen or save a picture again and again.
    if (!k.repeat)
      out.command = f == 12  ? WindowCommand::screenshot
                    : f == 9 ? WindowCommand::poster
                    : f == 8 ? WindowCommand::keep_session
                    : f == 1 ? WindowCommand::toggle_help
                             : WindowCommand::toggle_fullscreen;
    return out;
  }
  // Alt+Left and Alt+Right are the browser's Back and Forward, which move through the
  // program's history as the window's Alt+Left and Alt+Right do.
  if (k.alt && !k.ctrl && (k.key == "ArrowLeft" || k.key == "ArrowRight")) return out;
  for (const Named& n : kNamed) {
    if (n.key != k.key) continue;
    out.codes =
        n.extended ? std::vector<std::uint8_t>{0, n.code} : std::vector<std::uint8_t>{n.code};
    return out;
  }
  if (f != 0) {
    out.codes = {0, static_cast<std::uint8_t>(kScanF1 + f - 1)};
    return out;
  }
  // Ctrl and Alt together is how some systems report AltGr: the layout's character counts.
  const bool character = k.altgraph || (k.ctrl && k.alt) || (!k.ctrl && !k.alt);
  if (character) {
    if (k.key.size() == 1 && k.key[0] >= 32 && k.key[0] <= 126)
      out.codes = {static_cast<std::uint8_t>(k.key[0])};
    return out;  // anything else (a dead key, a non-ASCII character) has no classic code
  }
  const char letter = letter_of(k);
  if (letter == 0) return out;
  if (k.ctrl)
    out.codes = {static_cast<std::uint8_t>(letter - 'a' + 1)};
  else
    out.codes = {0, letter_scan_code(letter)};
  return out;
}

}  // namespace vf
