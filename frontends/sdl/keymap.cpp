#include "frontends/sdl/keymap.h"

namespace vf {
namespace {

constexpr std::uint8_t kUp = kScanUp, kDown = kScanDown, kLeft = kScanLeft, kRight = kScanRight,
                       kPgUp = kScanPgUp, kPgDn = kScanPgDn, kHome = kScanHome, kEnd = kScanEnd,
                       kIns = kScanIns, kDel = kScanDel, kF1 = kScanF1;

// The cursor and page keys on their own block. 0: not such a key.
std::uint8_t navigation_scan_code(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return kUp;
    case SDLK_DOWN:
      return kDown;
    case SDLK_LEFT:
      return kLeft;
    case SDLK_RIGHT:
      return kRight;
    case SDLK_PAGEUP:
      return kPgUp;
    case SDLK_PAGEDOWN:
      return kPgDn;
    case SDLK_HOME:
      return kHome;
    case SDLK_END:
      return kEnd;
    case SDLK_INSERT:
      return kIns;
    case SDLK_DELETE:
      return kDel;
    default:
      return 0;
  }
}

// The keypad's digit keys and its point, which are cursor and page keys with Num Lock off.
// 0: not such a key.
std::uint8_t keypad_scan_code(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8:
      return kUp;
    case SDLK_KP_2:
      return kDown;
    case SDLK_KP_4:
      return kLeft;
    case SDLK_KP_6:
      return kRight;
    case SDLK_KP_9:
      return kPgUp;
    case SDLK_KP_3:
      return kPgDn;
    case SDLK_KP_7:
      return kHome;
    case SDLK_KP_1:
      return kEnd;
    case SDLK_KP_0:
      return kIns;
    case SDLK_KP_PERIOD:
      return kDel;
    default:
      return 0;
  }
}

// Keys with a one-byte control code (whatever the modifiers, except Alt+Enter).
int control_code(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return 27;
    case SDLK_TAB:
      return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    default:
      return -1;
  }
}

// The keypad's operators, which type their characters whatever Num Lock says. 0: no such key.
char keypad_operator(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_DIVIDE:
      return '/';
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_PLUS:
      return '+';
    default:
      return 0;
  }
}

bool is_letter(SDL_Keycode key) {
  return key >= SDLK_a && key <= SDLK_z;
}

}  // namespace

std::vector<std::uint8_t> KeyTranslator::end_of_events() {
  std::vector<std::uint8_t> codes;
  codes.swap(pending_);
  return codes;
}

KeyDown KeyTranslator::key_down(SDL_Keycode key, std::uint16_t modifiers, bool repeat) {
  // A keypad key without a text event after it was a cursor key.
  const std::vector<std::uint8_t> before = end_of_events();
  KeyDown out = translate(key, modifiers, repeat);
  out.codes.insert(out.codes.begin(), before.begin(), before.end());
  return out;
}

KeyDown KeyTranslator::translate(SDL_Keycode key, std::uint16_t modifiers, bool repeat) {
  KeyDown out;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // Ctrl+Alt together is how some systems report AltGr: the layout's character follows as text.
  const bool altgr = ctrl && alt;
  drop_text_ = true;

  if (alt && !ctrl && (key == SDLK_LEFT || key == SDLK_RIGHT)) {
    // Back and forward through the history; held, they go on stop after stop.
    out.command = key == SDLK_LEFT ? WindowCommand::history_back : WindowCommand::history_forward;
    return out;
  }
  if (key == SDLK_F1 || key == SDLK_F8 || key == SDLK_F9 || key == SDLK_F11 || key == SDLK_F12 ||
      (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
    // Holding the key must not toggle full screen or save a picture again and again.
    if (!repeat) {
      out.command = key == SDLK_F12  ? WindowCommand::screenshot
                    : key == SDLK_F9 ? WindowCommand::poster
                    : key == SDLK_F8 ? WindowCommand::keep_session
                    : key == SDLK_F1 ? WindowCommand::toggle_help
                                     : WindowCommand::toggle_fullscreen;
    }
    return out;
  }
  if (key >= SDLK_F3 && key <= SDLK_F7) {
    // The watching keys: colours, autopilot and pace. A held F5 or F6 goes on halving or
    // doubling the pace; the toggles act once a press.
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    if (key == SDLK_F5) out.command = WindowCommand::pace_slower;
    if (key == SDLK_F6) out.command = WindowCommand::pace_faster;
    if (!repeat && key == SDLK_F7) out.command = WindowCommand::full_speed;
    if (!repeat && key == SDLK_F4) out.command = WindowCommand::autopilot;
    if (!repeat && key == SDLK_F3)
      out.command = shift ? WindowCommand::cycle_colours_back : WindowCommand::cycle_colours;
    return out;
  }
  if (const int code = control_code(key); code >= 0) {
    out.codes = {static_cast<std::uint8_t>(code)};
  } else if (const std::uint8_t scan = navigation_scan_code(key)) {
    out.codes = {0, scan};
  } else if (const std::uint8_t pad = keypad_scan_code(key); pad != 0 && !ctrl && !alt) {
    // Num Lock decides between a digit and a cursor key, and the state SDL keeps of it can be
    // wrong (it only sees the Num Lock presses made while the window has the focus, and tools
    // that type keypad keys toggle it behind its back). The text event that follows the press
    // says what the system made of it: a digit or the point; without one it is the cursor key.
    pending_ = {0, pad};
    drop_text_ = false;
  } else if (const char c = keypad_operator(key); c != 0 && !ctrl && !alt) {
    out.codes = {static_cast<std::uint8_t>(c)};
  } else if (key >= SDLK_F1 && key <= SDLK_F10) {
    out.codes = {0, static_cast<std::uint8_t>(kF1 + (key - SDLK_F1))};
  } else if (altgr) {
    drop_text_ = false;
  } else if (ctrl) {
    if (is_letter(key)) out.codes = {static_cast<std::uint8_t>(key - SDLK_a + 1)};
  } else if (alt) {
    if (is_letter(key)) out.codes = {0, letter_scan_code(static_cast<char>(key))};
  } else {
    drop_text_ = false;  // an ordinary key: its character, if any, comes as text
  }
  return out;
}

std::vector<std::uint8_t> KeyTranslator::text(const char* utf8) {
  std::vector<std::uint8_t> codes;
  if (!pending_.empty()) {
    pending_.clear();  // the keypad key typed a character: that, not the cursor key
  }
  if (drop_text_) return codes;
  for (const char* p = utf8; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 32 && c <= 126) codes.push_back(c);
  }
  return codes;
}

}  // namespace vf
