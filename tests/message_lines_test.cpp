#include "frontends/message_lines.h"

#include <gtest/gtest.h>

namespace vf {
namespace {

// Every character 1 wide, so the expected lines can be counted off by hand.
float chars(std::string_view s) {
  return static_cast<float>(s.size());
}

struct Case {
  const char* text;
  float width;
  std::vector<std::string> lines;
};

TEST(MessageLines, BreakAtSpacesAndInsideOnlyTooLongWords) {
  const Case cases[] = {
      {"", 10, {}},
      {"Saved pic.pcx", 20, {"Saved pic.pcx"}},
      {"Saved pic.pcx", 13, {"Saved pic.pcx"}},  // exactly the width
      {"Saved pic.pcx", 12, {"Saved", "pic.pcx"}},
      {"Cannot write a/b: Read-only file system",
       16,
       {"Cannot write", "a/b: Read-only", "file system"}},
      // A path wider than the line is cut where the width ends.
      {"Cannot write /very/long/path.png: No space",
       10,
       {"Cannot", "write", "/very/long", "/path.png:", "No space"}},
      {"abcdefgh", 3, {"abc", "def", "gh"}},
      // Narrower than one character: a character a line, never an endless loop.
      {"abc", 0.5f, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_lines(c.text, c.width, chars), c.lines) << c.text << " in " << c.width;
  }
}

TEST(MessageLines, EveryLineFitsAndNoCharacterIsLost) {
  const std::string text =
      "vgafractals: cannot write /tmp/some folder/with a name/pic.png: "
      "Permission denied";
  for (float w = 1; w <= 80; ++w) {
    const std::vector<std::string> lines = message_lines(text, w, chars);
    std::string rejoined;
    for (const std::string& l : lines) {
      EXPECT_LE(chars(l), w) << l;
      rejoined += l;
    }
    std::string without_spaces = text;
    std::erase(without_spaces, ' ');
    std::erase(rejoined, ' ');
    EXPECT_EQ(rejoined, without_spaces) << "width " << w;
  }
}

}  // namespace
}  // namespace vf
