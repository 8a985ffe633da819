/*
 * Checks how key-script text becomes a list of key presses, and how the parser reports what it
 * cannot read. Most tests parse a short script and compare the whole list with one built by hand,
 * so a wrong code, wait or clock value in a single press fails the test. The error tables compare
 * the position, the offending text and part of the reason. Further tests cover the file form with
 * its lines and comments, the size limits and the number parser. The last test runs a parsed
 * script through kbhit() and getch().
 */
#include "keep/keyscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/keyboard.h"
#include "tests/harness.h"

namespace vf {
namespace {

using Codes = std::vector<std::uint8_t>;

// A failed parse is recorded without stopping the test, and the caller still gets the list. That
// list is empty after an error, so a caller should check its size before it indexes.
std::vector<KeyPress> parse_ok(std::string_view script) {
  std::vector<KeyPress> presses;
  KeyScriptError error;
  EXPECT_TRUE(parse_key_script(script, presses, error))
      << script << ": error at " << error.position << " '" << error.text << "'";
  return presses;
}

// One code stands for a key that types a character or control code; two codes, the first of them
// 0, stand for an extended key.
struct NamedCase {
  const char* name;
  Codes codes;
};

// The names and their codes as the key-script syntax lists them.
const NamedCase kNamed[] = {
    {"Esc", {27}},     {"Tab", {9}},      {"Enter", {13}},   {"Space", {32}},   {"BS", {8}},
    {"lt", {'<'}},     {"Up", {0, 72}},   {"Down", {0, 80}}, {"Left", {0, 75}}, {"Right", {0, 77}},
    {"PgUp", {0, 73}}, {"PgDn", {0, 81}}, {"Home", {0, 71}}, {"End", {0, 79}},  {"Ins", {0, 82}},
    {"Del", {0, 83}},  {"F1", {0, 59}},   {"F2", {0, 60}},   {"F3", {0, 61}},   {"F4", {0, 62}},
    {"F5", {0, 63}},   {"F6", {0, 64}},   {"F7", {0, 65}},   {"F8", {0, 66}},   {"F9", {0, 67}},
    {"F10", {0, 68}},
};

// Changes ASCII letters only, so the digits in a name stay: "PgUp" becomes "PGUP" and "F10" stays
// "F10".
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

TEST(KeyScript, EveryNameInAnyCase) {
  for (const NamedCase& k : kNamed) {
    for (const std::string& spelling : {std::string(k.name), upper(k.name), lower(k.name)}) {
      const auto presses = parse_ok("<" + spelling + ">");
      // ASSERT leaves the test here, so presses[0] below is never read from an empty list.
      ASSERT_EQ(presses.size(), 1u) << spelling;
      EXPECT_EQ(presses[0].codes.vector(), k.codes) << spelling;
      // -1 marks a key without <after N>. It has to differ from 0, because <after 0> is a valid
      // wait of its own.
      EXPECT_EQ(presses[0].after, -1) << spelling;
    }
  }
}

TEST(KeyScript, PlainCharactersAreTheirCodes) {
  // Only '<' opens an item; a '>' outside one is an ordinary key.
  const auto presses = parse_ok("1pP >x");
  const std::vector<KeyPress> expected = {{{'1'}}, {{'p'}}, {{'P'}}, {{' '}}, {{'>'}}, {{'x'}}};
  EXPECT_EQ(presses, expected);
}

TEST(KeyScript, EveryNumberFrom0To255IsThatCode) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int n = 0; n <= 255; ++n) {
    const auto presses = parse_ok("<" + std::to_string(n) + ">");
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].codes.vector(), Codes{static_cast<std::uint8_t>(n)});
  }
  // Leading zeros are still the number.
  EXPECT_EQ(parse_ok("<049>")[0].codes.vector(), Codes{49});
}

TEST(KeyScript, ZeroThenNumberIsAnExtendedKey) {
  // Two numbered items stay two presses of one code each, whereas a name such as <Up> gives one
  // press holding both codes.
  const std::vector<KeyPress> expected = {{{0}}, {{49}}};
  EXPECT_EQ(parse_ok("<0><49>"), expected);
}

// A key pressed `after` kbhit() calls into the drawing.
KeyPress drawing(KeyCodes codes, std::int32_t after) {
  KeyPress p;
  p.codes = codes;
  p.after = after;
  return p;
}
// The press carries no codes; its place in the list says which keys come before the reading.
KeyPress clock_reading(std::int64_t seconds) {
  KeyPress p;
  p.clock = seconds;
  return p;
}

TEST(KeyScript, AfterAppliesToTheNextKeyOnly) {
  const std::vector<KeyPress> expected = {
      {{'a'}}, drawing({0, 72}, 0), {{'b'}}, drawing({'c'}, 25), drawing({27}, 1000000)};
  EXPECT_EQ(parse_ok("a<after 0><Up>b<AFTER 25>c<After 1000000><esc>"), expected);
}

// The position is a byte offset counted from 0, and the text is the item as written, brackets
// included.
struct ErrorCase {
  const char* what;
  std::string script;
  std::size_t position;
  std::string text;
  std::string why;  // a part of what the error says is wrong, and what it expects
};

// These fragments must stay above kErrors: objects at namespace scope in one file are initialised
// in order, and the table copies them.
const std::string kNotAName = "not a key name; expected <Esc>";
const std::string kNoEnd = "'<' begins an item with no '>' to end it; write <lt>";
const std::string kAfterNeeds = "<after N> needs N, a whole number from 0 to 1000000000";
const std::string kClockNeeds =
    "<clock N> needs N, a whole number of seconds from 0 to 9223372036854775807";
const std::string kCode = "a key code is a number from 0 to 255";

const ErrorCase kErrors[] = {
    {"< without >", "12<Esc", 2, "<Esc", kNoEnd},
    {"a lone <", "ab<", 2, "<", kNoEnd},
    {"unknown name", "1<Escape>2", 1, "<Escape>", kNotAName},
    {"empty name", "<>", 0, "<>", kNotAName},
    {"name with a space", "<Pg Up>", 0, "<Pg Up>", kNotAName},
    {"number above 255", "x<256>", 1, "<256>", kCode},
    {"a code of 300", "<300>", 0, "<300>", kCode},
    {"huge number", "<99999999999999999999999>", 0, "<99999999999999999999999>", kCode},
    {"signed number", "<+5>", 0, "<+5>", kNotAName},
    {"after without a number", "<after>x", 0, "<after>", kAfterNeeds},
    {"after with an empty number", "<after >x", 0, "<after >", kAfterNeeds},
    {"after with a negative number", "a<after -1>x", 1, "<after -1>", kAfterNeeds},
    {"after with garbage", "<after 5x>x", 0, "<after 5x>", kAfterNeeds},
    {"after with a huge number", "<after 99999999999>x", 0, "<after 99999999999>", kAfterNeeds},
    {"after glued to its number", "<after5>x", 0, "<after5>", kNotAName},
    {"after twice before one key", "<after 1><after 2>x", 9, "<after 2>",
     "a second <after N> before one key: each key takes one <after N>"},
    {"after with no key behind it", "ab<after 3>", 2, "<after 3>",
     "<after N> at the end of the script: a key (or <close>) must follow it"},
    {"non-ASCII byte", "ab\xC3\xA9", 2, "\xC3",
     "not an ASCII character: a script is ASCII text (write <N> for the code N)"},
    {"non-ASCII byte inside a name", "<\xC3sc>", 0, "<\xC3sc>", kNotAName},
    {"clock without a number", "<clock>1", 0, "<clock>", kClockNeeds},
    {"clock with a sign", "<clock -5>1", 0, "<clock -5>", kClockNeeds},
    {"clock beyond 64 bits", "<clock 9223372036854775808>", 0, "<clock 9223372036854775808>",
     kClockNeeds},
    {"clock between after and its key", "<after 3><clock 5>x", 9, "<clock 5>",
     "<clock N> stands between <after N> and its key"},
};

TEST(KeyScript, ErrorsGivePositionTextAndWhy) {
  for (const ErrorCase& c : kErrors) {
    std::vector<KeyPress> presses;
    KeyScriptError error;
    EXPECT_FALSE(parse_key_script(c.script, presses, error)) << c.what;
    EXPECT_EQ(error.position, c.position) << c.what;
    EXPECT_EQ(error.text, c.text) << c.what;
    EXPECT_NE(error.why.find(c.why), std::string::npos) << c.what << ": " << error.why;
    // Presses read before the error are dropped too: "a<after -1>x" does not leave its 'a' behind.
    EXPECT_TRUE(presses.empty()) << c.what;
  }
}

// A clock item is a press with no codes in its place among the keys.
TEST(KeyScript, ClockItemsStandAmongTheKeys) {
  std::vector<KeyPress> expected = {
      clock_reading(0), {{'1'}}, clock_reading(9223372036854775807), drawing({' '}, 4)};
  EXPECT_EQ(parse_ok("<clock 0>1<CLOCK 9223372036854775807><after 4> "), expected);
}

TEST(KeyScript, CloseEndsTheScript) {
  KeyPress close;
  close.close = true;
  KeyPress close_after = close;
  close_after.after = 12;
  // A second <Close> behind the first is still parsed into a press of its own.
  const std::vector<KeyPress> expected = {{{'1'}}, close_after, close};
  EXPECT_EQ(parse_ok("1<after 12><close><Close>"), expected);
}

// From a file, line ends are not keys and a line that starts with '#' is a comment; in a script
// on the command line both are keys like any other character.
TEST(KeyScript, FilesHaveLinesAndComments) {
  // <after 5> keeps its hold across the line end and applies to <Space>. The '#' behind <Space> is
  // a key because it does not start its line, and <10> gives code 10 although a raw line feed
  // gives nothing.
  const std::string text = "# a recording\n1<after 5>\r\n<Space>#\n#x<Esc>\n\n<10>";
  std::vector<KeyPress> presses;
  KeyScriptError error;
  ASSERT_TRUE(parse_key_script(text, presses, error, ScriptForm::file)) << error.text;
  const std::vector<KeyPress> expected = {{{'1'}}, drawing({' '}, 5), {{'#'}}, {{10}}};
  EXPECT_EQ(presses, expected);
  EXPECT_EQ(parse_ok("#1\n").size(), 3u);
}

struct FileErrorCase {
  const char* what;
  std::string text;
  std::size_t line, column;
  std::string item;
};

TEST(KeyScript, FileErrorsGiveLineAndColumn) {
  const FileErrorCase cases[] = {
      {"unknown name on line 3", "# c\nab\n  <Foo>x\n", 3, 3, "<Foo>"},
      {"an item broken over two lines", "1<after\n5>x", 1, 2, "<after"},
      {"after at the end of the file", "x\n<after 7>\n", 2, 1, "<after 7>"},
      {"a lone < before CR LF", "ab\r\nc<\r\n", 2, 2, "<"},
  };
  for (const FileErrorCase& c : cases) {
    std::vector<KeyPress> presses;
    KeyScriptError error;
    EXPECT_FALSE(parse_key_script(c.text, presses, error, ScriptForm::file)) << c.what;
    EXPECT_EQ(error.text, c.item) << c.what;
    EXPECT_EQ(line_and_column(c.text, error.position),
              (std::pair<std::size_t, std::size_t>{c.line, c.column}))
        << c.what;
  }
}

// A script is bounded from any source: at most 64 MiB and 16 million items, held in at most
// 256 MB; a long line parses as fast as short ones (each item is looked at once).
TEST(KeyScript, ScriptsAreBoundedAndHeldCompactly) {
  // With 16,000,000 items this allows a KeyPress 16 bytes at most, so a field that makes it larger
  // stops the build.
  static_assert(sizeof(KeyPress) * kMaxScriptItems <= 256'000'000);
  EXPECT_EQ(kMaxScriptBytes, 67108864u);
  EXPECT_EQ(kMaxScriptItems, 16000000u);
  std::vector<KeyPress> presses;
  KeyScriptError error;

  std::string script(kMaxScriptItems, '1');
  ASSERT_TRUE(parse_key_script(script, presses, error)) << error.why;
  EXPECT_EQ(presses.size(), kMaxScriptItems);
  // Capacity is measured, not size: with 16-byte presses, a buffer doubled up to 16,777,216 of
  // them would take 268,435,456 bytes and break the bound.
  EXPECT_LE(presses.capacity() * sizeof(KeyPress), 256'000'000u);
  // The list is still full from the parse above, so this also shows that a failure empties what
  // the caller passed in.
  script += '2';
  EXPECT_FALSE(parse_key_script(script, presses, error, ScriptForm::file));
  EXPECT_EQ(error.position, kMaxScriptItems);
  EXPECT_NE(error.why.find("more than 16000000 items"), std::string::npos) << error.why;
  EXPECT_TRUE(presses.empty());

  // Line ends are not items in the file form, so the byte limit is what refuses this text, by one
  // byte.
  script.assign(kMaxScriptBytes + 1, '\n');
  EXPECT_FALSE(parse_key_script(script, presses, error, ScriptForm::file));
  EXPECT_NE(error.why.find("longer than 67108864 bytes"), std::string::npos) << error.why;
  script.clear();
  script.shrink_to_fit();

  // 1.4 million items on one line, then one not understood.
  std::string line;
  // Each round adds 7 items in 27 bytes, so <bad> starts at offset 5,400,000.
  for (int i = 0; i < 200'000; ++i) line += "<Left><after 3>x<F10>aa<lt>";
  line += "<bad>";
  ASSERT_FALSE(parse_key_script(line, presses, error, ScriptForm::file));
  EXPECT_EQ(error.position, line.size() - 5);
  EXPECT_EQ(error.text, "<bad>");
}

TEST(KeyScript, ScriptFilesAreReadNoFurtherThanTheLimit) {
  std::string text, error;
  // /dev/zero never reaches an end, so the reader has to stop by counting the bytes it has read.
  EXPECT_FALSE(read_script_file("/dev/zero", text, error));
  EXPECT_NE(error.find("longer than 67108864 bytes"), std::string::npos) << error;
  EXPECT_TRUE(text.empty());
}

TEST(KeyScript, DecimalNumbersAreDigitsOnlyAndBounded) {
  // The bound itself is accepted: 10 passes with a limit of 10, 11 does not.
  EXPECT_EQ(parse_decimal("0", 10), 0u);
  EXPECT_EQ(parse_decimal("10", 10), 10u);
  EXPECT_EQ(parse_decimal("11", 10), std::nullopt);
  EXPECT_EQ(parse_decimal("18446744073709551615", UINT64_MAX), UINT64_MAX);
  // The last string is 2^64, which would wrap to 0 in unchecked 64-bit arithmetic. The empty
  // string is refused too, not read as 0.
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "1e3", "0x10", "18446744073709551616"})
    EXPECT_EQ(parse_decimal(bad, UINT64_MAX), std::nullopt) << bad;
}

// The parsed script drives the keyboard: named, numbered and extended keys reach getch as their
// codes; an after-key shows in kbhit from its (N+1)-th call, and one that kbhit has not yet seen
// is taken by a blocking read.
TEST(KeyScript, ParsedScriptFeedsTheKeyboard) {
  test::start({.keys = "<Tab><F10><lt><255><after 3>z<after 50>q"});
  EXPECT_EQ(getch(), 9);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 68);
  EXPECT_EQ(getch(), '<');
  EXPECT_EQ(getch(), 255);
  // The wait counts from the reading of 255, the key before z: three calls report nothing and the
  // fourth reports z.
  for (int call = 1; call <= 3; ++call) EXPECT_EQ(kbhit(), 0) << "call " << call;
  EXPECT_NE(kbhit(), 0);
  EXPECT_EQ(getch(), 'z');
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(getch(), 'q');  // unseen after-key: the blocking read takes it
  EXPECT_TRUE(keyboard_script_done());
}

}  // namespace
}  // namespace vf
