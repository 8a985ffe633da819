// libFuzzer's entry for the key-script parser: any bytes, up to 1 MiB, in both forms (a
// command-line argument and a file). A script is accepted as a list of presses or refused with
// an error that points into it; either way every press is well formed and the parse ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "dos/keyboard.h"
#include "keep/keyscript.h"

namespace {

constexpr std::size_t kLargestInput = 1u << 20;

void check(bool holds) {
  if (!holds) std::abort();
}

void parse(std::string_view text, vf::ScriptForm form) {
  std::vector<vf::KeyPress> presses;
  vf::KeyScriptError error;
  if (vf::parse_key_script(text, presses, error, form)) {
    check(presses.size() <= text.size());
    for (const vf::KeyPress& p : presses) {
      check(p.codes.size() <= 2);
      check(p.codes.size() != 2 || p.codes[0] == 0);
      check(p.after >= -1);
      check(p.move >= -1 && p.move <= 1);
      const bool item = p.is_clock() || p.close || p.move != 0;
      check(item ? p.codes.empty() : !p.codes.empty());
      check(!p.is_clock() || p.after == -1);
    }
    return;
  }
  check(presses.empty());
  check(!error.why.empty());
  check(error.position < text.size() || (text.empty() && error.position == 0));
  check(error.text.size() <= 100);
  const auto [line, column] = vf::line_and_column(text, error.position);
  check(line >= 1 && column >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  parse(text, vf::ScriptForm::line);
  parse(text, vf::ScriptForm::file);
  return 0;
}
