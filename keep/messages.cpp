/*
 * Words the outcome of a save once and sends it two ways: to standard error after the program's
 * name, and to the back-end with a capital first letter.
 */
#include "keep/messages.h"

#include <cstdio>

#include "dos/backend.h"
#include "files/printable.h"

namespace vf {
namespace {

std::string capitalised(std::string text) {
  // In ASCII a capital lies 32 below its small letter: 's', 115, becomes 'S', 83. Other first
  // characters stay.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

}  // namespace

void report_saved(const std::string& path, int width, int height, SavedLine line) {
  const std::string text = "saved " + printable(path) + " (" + std::to_string(width) + " x " +
                           std::to_string(height) + ")";
  // Passed through "%s", so that a percent sign in a file name is printed as it is.
  if (line == SavedLine::on_stderr) std::fprintf(stderr, "vgafractals: %s\n", text.c_str());
  backend().show_message(capitalised(text));
}

void report_saved(const std::string& path, const std::string& what) {
  const std::string text = "saved " + printable(path) + " (" + what + ")";
  std::fprintf(stderr, "vgafractals: %s\n", text.c_str());
  backend().show_message(capitalised(text));
}

void report_failure(const std::string& what_and_path, const std::string& reason) {
  const std::string text = printable(what_and_path) + ": " + printable(reason);
  std::fprintf(stderr, "vgafractals: %s\n", text.c_str());
  backend().show_message(capitalised(text));
}

}  // namespace vf
