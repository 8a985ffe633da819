#include "platform/sdl/keymap.h"

#include <string_view>

namespace vf {
namespace {

// Scan codes of the extended keys that the program knows.
constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kPgUp = 73, kPgDn = 81,
                       kHome = 71, kEnd = 79, kIns = 82, kDel = 83, kF1 = 59;

// The cursor and page keys, on their own block or on the keypad with Num Lock off (with Num
// Lock on the keypad types digits, which arrive as text). 0: not such a key.
std::uint8_t navigation_scan_code(SDL_Keycode key, bool num_lock) {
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
      break;
  }
  if (num_lock) return 0;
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

// The characters of the keypad: the operators always, the digits and the point with Num Lock on
// (off, they are the cursor keys above). They come from the key itself rather than from a text
// event, which not every system sends for the keypad. 0: no such key.
char keypad_character(SDL_Keycode key, bool num_lock) {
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
      break;
  }
  if (!num_lock) return 0;
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<char>('1' + (key - SDLK_KP_1));
  if (key == SDLK_KP_0) return '0';
  if (key == SDLK_KP_PERIOD) return '.';
  return 0;
}

bool is_letter(SDL_Keycode key) {
  return key >= SDLK_a && key <= SDLK_z;
}

}  // namespace

std::uint8_t letter_scan_code(char letter) {
  // The three letter rows of the PC keyboard and the scan code of each row's first key.
  struct Row {
    std::string_view keys;
    std::uint8_t first;
  };
  static constexpr Row kRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const Row& row : kRows) {
    const auto at = row.keys.find(letter);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first + at);
  }
  return 0;
}

KeyDown KeyTranslator::key_down(SDL_Keycode key, std::uint16_t modifiers, bool repeat) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // Ctrl+Alt together is how some systems report AltGr: the layout's character follows as text.
  const bool altgr = ctrl && alt;
  KeyDown out;
  drop_text_ = true;

  if (key == SDLK_F1 || key == SDLK_F11 || key == SDLK_F12 ||
      (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
    // Holding the key must not toggle full screen or save a picture again and again.
    if (!repeat) {
      out.command = key == SDLK_F12  ? WindowCommand::screenshot
                    : key == SDLK_F1 ? WindowCommand::toggle_help
                                     : WindowCommand::toggle_fullscreen;
    }
    return out;
  }
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  if (const int code = control_code(key); code >= 0) {
    out.codes = {static_cast<std::uint8_t>(code)};
  } else if (const std::uint8_t scan = navigation_scan_code(key, num_lock)) {
    out.codes = {0, scan};
  } else if (const char c = keypad_character(key, num_lock); c != 0 && !ctrl && !alt) {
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
  if (drop_text_) return codes;
  for (const char* p = utf8; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 32 && c <= 126) codes.push_back(c);
  }
  return codes;
}

}  // namespace vf
