// The page's key translation: the browser's keydown values to the same classic codes the window
// gives for the same keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/web/keys.h"

namespace vf {
namespace {

using Codes = std::vector<std::uint8_t>;

// One row of the tables below: a key event and the whole answer wanted for it. The rows are filled
// by position, so the order of the fields is part of every table; a new field belongs at the end
// with a default, as command has, or the existing rows stop matching.
struct Case {
  // Printed when a check fails, since the parameterised tests are numbered by default and the
  // number alone doesn't say which key went wrong.
  const char* what;
  BrowserKey key;
  // The bytes in the order the program would read them. A braced {32} is a list holding one code,
  // 32, not a vector of 32 zeros; {} means that the key types nothing.
  Codes expected;
  // Left out in the rows for ordinary keys, which therefore also check that the key sets off no
  // command of the page. A row with {} and no command wants the key to do nothing at all.
  WindowCommand command = WindowCommand::none;
};

// Holds no state: it only carries the row. The four tables share it and the one test body, each
// under its own prefix, so a new key needs a row and no new code.
class WebKey : public testing::TestWithParam<Case> {};

// Both halves of the answer are checked for every row, so a key that gave its command and also
// leaked a code to the program would fail, as would a typed character that set off a command.
TEST_P(WebKey, GivesTheClassicCodes) {
  const Case& c = GetParam();
  const KeyDown down = browser_key_down(c.key);
  // Compares length and order as well as values: for Up, {72} without its leading 0 would fail,
  // and so would {72, 0}.
  EXPECT_EQ(down.codes, c.expected) << c.what;
  EXPECT_EQ(down.command, c.command) << c.what;
}

// Builds an event from what most rows need. The two flags are both bool and easily swapped: Alt+q
// is key("q", "KeyQ", false, true), and without the false it would silently become Ctrl+q. Rows
// that need shift, altgraph or repeat spell out a BrowserKey instead.
BrowserKey key(const char* k, const char* code, bool ctrl = false, bool alt = false) {
  // Designated initialisers must keep the order in which BrowserKey declares its members, or this
  // doesn't compile.
  return BrowserKey{.key = k, .code = code, .ctrl = ctrl, .alt = alt};
}

// Names of several letters, such as Dead and Shift, must not be typed out as text. AltGr comes in
// two forms, as Ctrl with Alt or as Alt with its own flag; both must give the character @, not the
// {0, 16} that plain Alt gives on the same key.
INSTANTIATE_TEST_SUITE_P(
    Typing, WebKey,
    testing::Values(Case{"a", key("a", "KeyA"), {'a'}}, Case{"Shift+a", key("A", "KeyA"), {'A'}},
                    Case{"space", key(" ", "Space"), {32}}, Case{"p", key("p", "KeyP"), {112}},
                    Case{"digit", key("1", "Digit1"), {'1'}},
                    Case{"<", key("<", "IntlBackslash"), {'<'}},
                    Case{"keypad digit, Num Lock on", key("8", "Numpad8"), {'8'}},
                    // The layout decides the character: the key at Z's place types y.
                    Case{"other layout", key("y", "KeyZ"), {'y'}},
                    Case{"non-ASCII character", key("\xC3\x9F", "Minus"), {}},
                    Case{"dead key", key("Dead", "BracketLeft"), {}},
                    Case{"AltGr as Ctrl+Alt", key("@", "KeyQ", true, true), {'@'}},
                    Case{"AltGr as its own modifier",
                         BrowserKey{.key = "@", .code = "KeyQ", .alt = true, .altgraph = true},
                         {'@'}},
                    Case{"Shift alone", key("Shift", "ShiftLeft"), {}}));

// A letter with Ctrl gives its place in the alphabet, its lower-case code less 96: a is 97 and
// gives 1, z is 122 and gives 26. Enter stays 13 with Ctrl held, whereas with Alt it is a command
// of the page.
INSTANTIATE_TEST_SUITE_P(
    ControlKeys, WebKey,
    testing::Values(Case{"Esc", key("Escape", "Escape"), {27}}, Case{"Tab", key("Tab", "Tab"), {9}},
                    Case{"Shift+Tab", key("Tab", "Tab"), {9}},
                    Case{"Enter", key("Enter", "Enter"), {13}},
                    Case{"keypad Enter", key("Enter", "NumpadEnter"), {13}},
                    Case{"Ctrl+Enter", key("Enter", "Enter", true), {13}},
                    Case{"Backspace", key("Backspace", "Backspace"), {8}},
                    Case{"Ctrl+a", key("a", "KeyA", true), {1}},
                    Case{"Ctrl+z", key("z", "KeyZ", true), {26}},
                    Case{"Ctrl+digit types nothing", key("1", "Digit1", true), {}}));

// The extended keys: 0, then the classic scan code (Up 72, Down 80, Left 75, Right 77, PgUp 73,
// PgDn 81, Home 71, End 79, Ins 82, Del 83, F2 60, F10 68 (F3 to F9 are the page's); Alt+q 16,
// Alt+a 30, Alt+m 50).
INSTANTIATE_TEST_SUITE_P(
    Extended, WebKey,
    testing::Values(Case{"Up", key("ArrowUp", "ArrowUp"), {0, 72}},
                    Case{"Down", key("ArrowDown", "ArrowDown"), {0, 80}},
                    Case{"Left", key("ArrowLeft", "ArrowLeft"), {0, 75}},
                    Case{"Right", key("ArrowRight", "ArrowRight"), {0, 77}},
                    Case{"PgUp", key("PageUp", "PageUp"), {0, 73}},
                    Case{"PgDn", key("PageDown", "PageDown"), {0, 81}},
                    Case{"keypad PgDn, Num Lock off", key("PageDown", "Numpad3"), {0, 81}},
                    Case{"Home", key("Home", "Home"), {0, 71}},
                    Case{"End", key("End", "End"), {0, 79}},
                    Case{"Ins", key("Insert", "Insert"), {0, 82}},
                    Case{"Del", key("Delete", "Delete"), {0, 83}},
                    Case{"F2", key("F2", "F2"), {0, 60}}, Case{"F10", key("F10", "F10"), {0, 68}},
                    Case{"Ctrl+F10", key("F10", "F10", true), {0, 68}},
                    Case{"Alt+q", key("q", "KeyQ", false, true), {0, 16}},
                    Case{"Alt+a, the character changed by the system",
                         key("\xC3\xA5", "KeyA", false, true),
                         {0, 30}},
                    Case{"Alt+m", key("m", "KeyM", false, true), {0, 50}},
                    Case{"Alt+digit types nothing", key("1", "Digit1", false, true), {}},
                    Case{"F13 is not a classic key", key("F13", "F13"), {}},
                    Case{"F0 is no key", key("F0", "F0"), {}}));

// The page's own keys never reach the program, and a held key does not repeat them.
INSTANTIATE_TEST_SUITE_P(
    PageKeys, WebKey,
    testing::Values(
        Case{"F9", key("F9", "F9"), {}, WindowCommand::poster},
        Case{"F9 held", BrowserKey{.key = "F9", .code = "F9", .repeat = true}, {}},
        Case{"F11", key("F11", "F11"), {}, WindowCommand::toggle_fullscreen},
        Case{"Alt+Enter", key("Enter", "Enter", false, true), {}, WindowCommand::toggle_fullscreen},
        Case{"F12", key("F12", "F12"), {}, WindowCommand::screenshot},
        Case{"F1", key("F1", "F1"), {}, WindowCommand::toggle_help},
        Case{"F3", key("F3", "F3"), {}, WindowCommand::cycle_colours},
        Case{"Shift+F3",
             BrowserKey{.key = "F3", .code = "F3", .shift = true},
             {},
             WindowCommand::cycle_colours_back},
        // The browser's Back and Forward (the page follows them through the history).
        Case{"Alt+Left", key("ArrowLeft", "ArrowLeft", false, true), {}},
        Case{"Alt+Right", key("ArrowRight", "ArrowRight", false, true), {}},
        Case{"F8", key("F8", "F8"), {}, WindowCommand::keep_session},
        Case{"F4", key("F4", "F4"), {}, WindowCommand::autopilot},
        Case{"F4 held", BrowserKey{.key = "F4", .code = "F4", .repeat = true}, {}},
        // The pace: F5 halves, F6 doubles (both again while held), F7 is full speed once; the
        // same from Alt with the keys of -, = and 0, whatever characters the layout puts there.
        Case{"F5", key("F5", "F5"), {}, WindowCommand::pace_slower},
        Case{"Ctrl+F5", key("F5", "F5", true), {}, WindowCommand::pace_slower},
        Case{"F5 held",
             BrowserKey{.key = "F5", .code = "F5", .repeat = true},
             {},
             WindowCommand::pace_slower},
        Case{"F6", key("F6", "F6"), {}, WindowCommand::pace_faster},
        Case{"F6 held",
             BrowserKey{.key = "F6", .code = "F6", .repeat = true},
             {},
             WindowCommand::pace_faster},
        Case{"F7", key("F7", "F7"), {}, WindowCommand::full_speed},
        Case{"F7 held", BrowserKey{.key = "F7", .code = "F7", .repeat = true}, {}},
        Case{"Alt+-", key("-", "Minus", false, true), {}, WindowCommand::pace_slower},
        Case{"Alt+=", key("=", "Equal", false, true), {}, WindowCommand::pace_faster},
        Case{"Alt+= on a layout with + there",
             key("+", "Equal", false, true),
             {},
             WindowCommand::pace_faster},
        Case{"Alt+0", key("0", "Digit0", false, true), {}, WindowCommand::full_speed},
        Case{"Alt+0 held",
             BrowserKey{.key = "0", .code = "Digit0", .alt = true, .repeat = true},
             {}},
        // Without Alt, or with AltGr, they are characters for the program.
        Case{"-", key("-", "Minus"), {'-'}}, Case{"0", key("0", "Digit0"), {'0'}},
        Case{"AltGr+0", key("}", "Digit0", true, true), {'}'}},
        Case{"F12 held", BrowserKey{.key = "F12", .code = "F12", .repeat = true}, {}},
        Case{"F11 held", BrowserKey{.key = "F11", .code = "F11", .repeat = true}, {}}));

// The counterpart of the held F9 and F12 above: a repeat is dropped for those, but must still send
// the full pair of codes for a key that belongs to the program. This plain test can share the name
// WebKey because the tables' tests are registered under their prefixes.
TEST(WebKey, HeldKeysRepeatForTheProgram) {
  const KeyDown down =
      browser_key_down(BrowserKey{.key = "ArrowUp", .code = "ArrowUp", .repeat = true});
  // The parentheses around the list are needed: the macro would otherwise split it at the comma
  // inside the braces.
  EXPECT_EQ(down.codes, (Codes{0, 72}));
}

}  // namespace
}  // namespace vf
