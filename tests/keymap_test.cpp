#include "frontends/sdl/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vf {
namespace {

using Codes = std::vector<std::uint8_t>;

// One key press as the window delivers it: the key event, then the text event that the layout
// makes of it (none for keys that type nothing).
struct Press {
  const char* what;
  SDL_Keycode key;
  std::uint16_t modifiers;
  const char* text;  // nullptr: no text event
  Codes expected;
  WindowCommand command = WindowCommand::none;
};

Codes type(KeyTranslator& keys, const Press& p, WindowCommand* command = nullptr) {
  KeyDown down = keys.key_down(p.key, p.modifiers, false);
  if (command) *command = down.command;
  Codes codes = down.codes;
  if (p.text) {
    const Codes typed = keys.text(p.text);
    codes.insert(codes.end(), typed.begin(), typed.end());
  }
  const Codes rest = keys.end_of_events();
  codes.insert(codes.end(), rest.begin(), rest.end());
  return codes;
}

class KeymapPress : public testing::TestWithParam<Press> {};

TEST_P(KeymapPress, GivesTheClassicCodes) {
  const Press& p = GetParam();
  KeyTranslator keys;
  WindowCommand command = WindowCommand::none;
  EXPECT_EQ(type(keys, p, &command), p.expected) << p.what;
  EXPECT_EQ(command, p.command) << p.what;
}

constexpr std::uint16_t kNone = KMOD_NONE;

// Characters as the layout types them; the control keys as their ASCII codes.
INSTANTIATE_TEST_SUITE_P(
    Typing, KeymapPress,
    testing::Values(
        Press{"a", SDLK_a, kNone, "a", {'a'}}, Press{"Shift+a", SDLK_a, KMOD_LSHIFT, "A", {'A'}},
        Press{"Space", SDLK_SPACE, kNone, " ", {32}}, Press{"1", SDLK_1, kNone, "1", {'1'}},
        Press{"p", SDLK_p, kNone, "p", {112}},
        // A German layout's key right of 0 types sharp s: no classic code here.
        Press{"non-ASCII character", SDLK_MINUS, kNone, "\xC3\x9F", {}},
        // The layout decides the character: the key SDL calls 'z' types 'y'.
        Press{"other layout", SDLK_z, kNone, "y", {'y'}},
        Press{"AltGr reported as a mode key", SDLK_q, KMOD_MODE, "@", {'@'}},
        Press{"AltGr reported as Ctrl+Alt", SDLK_q, KMOD_LCTRL | KMOD_RALT, "@", {'@'}},
        // A keypad digit key is its digit when the system types it (Num Lock on),
        // whatever state of Num Lock SDL believes in; the operators always type.
        Press{"Num Lock keypad digit", SDLK_KP_8, KMOD_NUM, "8", {'8'}},
        Press{"keypad 1 typing 1, SDL's Num Lock off", SDLK_KP_1, kNone, "1", {'1'}},
        Press{"Num Lock keypad 0", SDLK_KP_0, KMOD_NUM, "0", {'0'}},
        Press{"Num Lock keypad point", SDLK_KP_PERIOD, KMOD_NUM, ".", {'.'}},
        Press{"keypad 1 typing nothing, SDL's Num Lock on", SDLK_KP_1, KMOD_NUM, nullptr, {0, 79}},
        Press{"keypad plus", SDLK_KP_PLUS, kNone, "+", {'+'}},
        Press{"keypad minus, no text event", SDLK_KP_MINUS, KMOD_NUM, nullptr, {'-'}},
        Press{"keypad times", SDLK_KP_MULTIPLY, kNone, "*", {'*'}},
        Press{"keypad divide", SDLK_KP_DIVIDE, kNone, "/", {'/'}},
        Press{"Esc", SDLK_ESCAPE, kNone, nullptr, {27}},
        Press{"Tab", SDLK_TAB, kNone, nullptr, {9}},
        Press{"Shift+Tab", SDLK_TAB, KMOD_RSHIFT, nullptr, {9}},
        Press{"Enter", SDLK_RETURN, kNone, nullptr, {13}},
        Press{"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, nullptr, {13}},
        Press{"Backspace", SDLK_BACKSPACE, kNone, nullptr, {8}},
        Press{"Ctrl+a", SDLK_a, KMOD_LCTRL, nullptr, {1}},
        Press{"Ctrl+m", SDLK_m, KMOD_RCTRL, nullptr, {13}},
        Press{"Ctrl+z", SDLK_z, KMOD_LCTRL, nullptr, {26}},
        Press{"Ctrl+Shift+c", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, nullptr, {3}},
        // Ctrl with a digit has no classic code; its character must not leak out.
        Press{"Ctrl+1", SDLK_1, KMOD_LCTRL, "1", {}}));

// Extended keys: 0, then the scan code of the classic PC keyboard.
INSTANTIATE_TEST_SUITE_P(
    Extended, KeymapPress,
    testing::Values(Press{"Up", SDLK_UP, kNone, nullptr, {0, 72}},
                    Press{"Down", SDLK_DOWN, kNone, nullptr, {0, 80}},
                    Press{"Left", SDLK_LEFT, kNone, nullptr, {0, 75}},
                    Press{"Right", SDLK_RIGHT, kNone, nullptr, {0, 77}},
                    Press{"PgUp", SDLK_PAGEUP, kNone, nullptr, {0, 73}},
                    Press{"PgDn", SDLK_PAGEDOWN, kNone, nullptr, {0, 81}},
                    Press{"Home", SDLK_HOME, kNone, nullptr, {0, 71}},
                    Press{"End", SDLK_END, kNone, nullptr, {0, 79}},
                    Press{"Ins", SDLK_INSERT, kNone, nullptr, {0, 82}},
                    Press{"Del", SDLK_DELETE, kNone, nullptr, {0, 83}},
                    Press{"Shift+Up", SDLK_UP, KMOD_LSHIFT, nullptr, {0, 72}},
                    Press{"keypad 8, Num Lock off", SDLK_KP_8, kNone, nullptr, {0, 72}},
                    Press{"keypad 2, Num Lock off", SDLK_KP_2, kNone, nullptr, {0, 80}},
                    Press{"keypad 4, Num Lock off", SDLK_KP_4, kNone, nullptr, {0, 75}},
                    Press{"keypad 6, Num Lock off", SDLK_KP_6, kNone, nullptr, {0, 77}},
                    Press{"keypad 9, Num Lock off", SDLK_KP_9, kNone, nullptr, {0, 73}},
                    Press{"keypad 3, Num Lock off", SDLK_KP_3, kNone, nullptr, {0, 81}},
                    Press{"keypad 7, Num Lock off", SDLK_KP_7, kNone, nullptr, {0, 71}},
                    Press{"keypad 1, Num Lock off", SDLK_KP_1, kNone, nullptr, {0, 79}},
                    Press{"keypad 0, Num Lock off", SDLK_KP_0, kNone, nullptr, {0, 82}},
                    Press{"keypad point, Num Lock off", SDLK_KP_PERIOD, kNone, nullptr, {0, 83}},
                    Press{"F2", SDLK_F2, kNone, nullptr, {0, 60}},
                    Press{"F10", SDLK_F10, kNone, nullptr, {0, 68}},
                    // Alt+letter: the letter's text event must not type the letter as well.
                    Press{"Alt+n", SDLK_n, KMOD_LALT, "n", {0, 49}},
                    Press{"Right Alt+Shift+n", SDLK_n, KMOD_RALT | KMOD_LSHIFT, "N", {0, 49}},
                    Press{"Alt+1 (no classic code here)", SDLK_1, KMOD_LALT, "1", {}}));

// Keys that act on the window and never reach the program.
INSTANTIATE_TEST_SUITE_P(
    WindowKeys, KeymapPress,
    testing::Values(
        Press{"F11", SDLK_F11, kNone, nullptr, {}, WindowCommand::toggle_fullscreen},
        Press{"Alt+Enter", SDLK_RETURN, KMOD_LALT, nullptr, {}, WindowCommand::toggle_fullscreen},
        Press{"Alt+keypad Enter",
              SDLK_KP_ENTER,
              KMOD_RALT,
              nullptr,
              {},
              WindowCommand::toggle_fullscreen},
        Press{"F12", SDLK_F12, kNone, nullptr, {}, WindowCommand::screenshot},
        Press{"Shift+F12", SDLK_F12, KMOD_LSHIFT, nullptr, {}, WindowCommand::screenshot},
        Press{"F9", SDLK_F9, kNone, nullptr, {}, WindowCommand::poster},
        Press{"F1", SDLK_F1, kNone, nullptr, {}, WindowCommand::toggle_help},
        Press{"F8", SDLK_F8, kNone, nullptr, {}, WindowCommand::keep_session},
        Press{"Alt+Left", SDLK_LEFT, KMOD_LALT, nullptr, {}, WindowCommand::history_back},
        Press{
            "Right Alt+Right", SDLK_RIGHT, KMOD_RALT, nullptr, {}, WindowCommand::history_forward},
        Press{"F3", SDLK_F3, kNone, nullptr, {}, WindowCommand::cycle_colours},
        Press{"Shift+F3", SDLK_F3, KMOD_RSHIFT, nullptr, {}, WindowCommand::cycle_colours_back},
        Press{"F4", SDLK_F4, kNone, nullptr, {}, WindowCommand::autopilot},
        Press{"F5", SDLK_F5, kNone, nullptr, {}, WindowCommand::pace_slower},
        Press{"F6", SDLK_F6, kNone, nullptr, {}, WindowCommand::pace_faster},
        Press{"F7", SDLK_F7, kNone, nullptr, {}, WindowCommand::full_speed}));

// Alt+letter gives the scan code of the letter's key on the classic PC keyboard (the list of
// the keyboard's letter keys, written out key by key).
TEST(Keymap, AltLetterGivesTheLetterKeysScanCode) {
  const struct {
    char letter;
    int scan;
  } kKeys[] = {{'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22},
               {'i', 23}, {'o', 24}, {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33},
               {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37}, {'l', 38}, {'z', 44}, {'x', 45},
               {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50}};
  for (const auto& k : kKeys) {
    KeyTranslator keys;
    const std::string text(1, k.letter);
    const Press p{"Alt+letter",
                  static_cast<SDL_Keycode>(k.letter),
                  KMOD_LALT,
                  text.c_str(),
                  {0, static_cast<std::uint8_t>(k.scan)}};
    EXPECT_EQ(type(keys, p), p.expected) << "Alt+" << k.letter;
  }
}

// A run of presses through one translator: what one press drops must not swallow the next.
TEST(Keymap, EachPressDecidesAboutItsOwnText) {
  KeyTranslator keys;
  const Press run[] = {
      {"Alt+n", SDLK_n, KMOD_LALT, "n", {0, 49}},
      {"b", SDLK_b, kNone, "b", {'b'}},
      {"Ctrl+a", SDLK_a, KMOD_LCTRL, nullptr, {1}},
      {"c", SDLK_c, kNone, "c", {'c'}},
      {"Up", SDLK_UP, kNone, nullptr, {0, 72}},
      // Pressing Shift alone is a key event that types nothing; the next character is kept.
      {"Shift", SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}},
      {"Shift+d", SDLK_d, KMOD_LSHIFT, "D", {'D'}},
      {"Alt", SDLK_LALT, KMOD_LALT, nullptr, {}},
      {"Alt+x", SDLK_x, KMOD_LALT, "x", {0, 45}},
      {"Space", SDLK_SPACE, kNone, " ", {32}},
  };
  for (const Press& p : run) EXPECT_EQ(type(keys, p), p.expected) << p.what;
}

TEST(Keymap, TextWithSeveralCharactersGivesEachPrintableOne) {
  KeyTranslator keys;
  // An input method may deliver a whole string at once; the tab and the e with acute accent
  // (two UTF-8 bytes) have no place among printable ASCII characters.
  EXPECT_EQ(keys.text("ab\t\xC3\xA9~"), (Codes{'a', 'b', '~'}));
}

// A held key repeats; the window keys act once per press.
TEST(Keymap, RepeatsReachTheProgramButNotTheWindowKeys) {
  KeyTranslator keys;
  EXPECT_EQ(keys.key_down(SDLK_DOWN, kNone, true).codes, (Codes{0, 80}));
  EXPECT_EQ(keys.key_down(SDLK_BACKSPACE, kNone, true).codes, (Codes{8}));
  EXPECT_EQ(keys.key_down(SDLK_n, KMOD_LALT, true).codes, (Codes{0, 49}));
  for (SDL_Keycode held : {SDLK_F1, SDLK_F3, SDLK_F4, SDLK_F7, SDLK_F9, SDLK_F11, SDLK_F12}) {
    const KeyDown down = keys.key_down(held, kNone, true);
    EXPECT_EQ(down.command, WindowCommand::none);
    EXPECT_TRUE(down.codes.empty());
  }
  EXPECT_EQ(keys.key_down(SDLK_RETURN, KMOD_LALT, true).command, WindowCommand::none);
  // A held F5 or F6 goes on halving or doubling the pace.
  EXPECT_EQ(keys.key_down(SDLK_F5, kNone, true).command, WindowCommand::pace_slower);
  EXPECT_EQ(keys.key_down(SDLK_F6, kNone, true).command, WindowCommand::pace_faster);
  keys.key_down(SDLK_a, kNone, true);
  EXPECT_EQ(keys.text("a"), (Codes{'a'}));
}

}  // namespace
}  // namespace vf
