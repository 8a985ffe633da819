// Screen capture: asks for a file name in the bottom strip and saves the screen above it as a
// 16-colour PCX file.
#pragma once

namespace vf {
void save1pcx();
// Reads a line of at most len - 1 characters, echoed on the graphics screen at the current
// position.
void intext(char* line, int len);
// Gives `name` the extension `ext` in place: everything from the first '.' on is replaced.
void fixext(char* name, const char* ext);
}  // namespace vf
