#include "platform/keyboard.h"

#include <deque>
#include <utility>

#include "platform/backend.h"

namespace vf {
namespace {

struct Keyboard {
  std::deque<KeyPress> script;
  int seen_by_kbhit = 0;           // kbhit() calls since the script's head became the head
  std::deque<std::uint8_t> typed;  // codes of presses under way (a script key being read)
  std::deque<std::uint8_t> real;   // codes from the back-end's real keyboard
  long long kbhits = 0;
};

// Built before main runs, so that every kbhit reaches it without a guard.
Keyboard the_keyboard;

inline Keyboard& kb() { return the_keyboard; }

// The script's head is pressed now: its codes become waiting keys.
void press_script_head(Keyboard& k) {
  for (std::uint8_t c : k.script.front().codes) k.typed.push_back(c);
  k.script.pop_front();
  k.seen_by_kbhit = 0;
}

}  // namespace

void keyboard_load(std::vector<KeyPress> script) {
  Keyboard& k = kb();
  k.script.assign(std::make_move_iterator(script.begin()), std::make_move_iterator(script.end()));
  k.seen_by_kbhit = 0;
  k.typed.clear();
  k.real.clear();
  k.kbhits = 0;
}

int kbhit() {
  Keyboard& k = kb();
  ++k.kbhits;
  backend().poll(k.real);
  if (!k.typed.empty()) return 1;
  if (!k.script.empty()) {
    // Real keys wait behind the script; a script key reaches kbhit only when pressed "during
    // drawing", from the (after + 1)-th call on.
    const int after = k.script.front().after;
    if (after >= 0 && ++k.seen_by_kbhit > after) {
      press_script_head(k);
      return 1;
    }
    return 0;
  }
  return k.real.empty() ? 0 : 1;
}

int getch() {
  Keyboard& k = kb();
  if (k.typed.empty() && !k.script.empty()) press_script_head(k);
  std::deque<std::uint8_t>& from = k.typed.empty() ? k.real : k.typed;
  while (from.empty()) backend().wait(from);
  const int code = from.front();
  from.pop_front();
  return code;
}

int getche() {
  return getch();
}

long long kbhit_count() {
  return kb().kbhits;
}

bool keyboard_script_done() {
  return kb().script.empty() && kb().typed.empty();
}

}  // namespace vf
