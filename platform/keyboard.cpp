#include "platform/keyboard.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/backend.h"

namespace vf {

long long detail::quiet_kbhits = 0;

namespace {

struct Keyboard {
  std::deque<KeyPress> script;
  long long seen_by_kbhit = 0;     // kbhit() calls since the script's head became the head
  std::deque<std::uint8_t> typed;  // codes of presses under way (a script key being read)
  std::deque<std::uint8_t> real;   // codes from the back-end's real keyboard
  long long kbhits = 0;            // kbhit() calls, not counting those of the fast path ...
  long long granted = 0;           // ... since the last full call: granted - quiet_kbhits
};

// Built before main runs, so that every kbhit reaches it without a guard.
Keyboard the_keyboard;

inline Keyboard& kb() {
  return the_keyboard;
}

// The script's head is pressed now: its codes become waiting keys.
void press_script_head(Keyboard& k) {
  for (std::uint8_t c : k.script.front().codes) k.typed.push_back(c);
  k.script.pop_front();
  k.seen_by_kbhit = 0;
}

// How many further kbhit() calls, after one that reported nothing, report nothing again with
// no effect but the counts, as far as the keyboard itself knows: none while a key waits; up to
// the call that presses the script's head when it is pressed during drawing; no limit while
// the script's head waits for a blocking read, or with the script done and no real key.
long long quiet_calls(const Keyboard& k) {
  if (!k.typed.empty()) return 0;
  if (!k.script.empty()) {
    const int after = k.script.front().after;
    return after >= 0 ? std::max(0LL, after - k.seen_by_kbhit) : Backend::kNoLimit;
  }
  return k.real.empty() ? Backend::kNoLimit : 0;
}

}  // namespace

void keyboard_settle() {
  Keyboard& k = kb();
  const long long made = k.granted - detail::quiet_kbhits;
  k.granted = detail::quiet_kbhits = 0;
  if (made == 0) return;
  k.kbhits += made;
  k.seen_by_kbhit += made;
  backend().skip_polls(made);
}

void keyboard_load(std::vector<KeyPress> script) {
  keyboard_settle();
  Keyboard& k = kb();
  k.script.assign(std::make_move_iterator(script.begin()), std::make_move_iterator(script.end()));
  k.seen_by_kbhit = 0;
  k.typed.clear();
  k.real.clear();
  k.kbhits = 0;
}

int detail::kbhit_full() {
  keyboard_settle();
  Keyboard& k = kb();
  ++k.kbhits;
  backend().poll(k.real);
  int hit = 0;
  if (!k.typed.empty()) {
    hit = 1;
  } else if (!k.script.empty()) {
    // Real keys wait behind the script; a script key reaches kbhit only when pressed "during
    // drawing", from the (after + 1)-th call on.
    const int after = k.script.front().after;
    if (after >= 0 && ++k.seen_by_kbhit > after) {
      press_script_head(k);
      hit = 1;
    }
  } else {
    hit = k.real.empty() ? 0 : 1;
  }
  if (!hit) k.granted = quiet_kbhits = std::min(quiet_calls(k), backend().quiet_polls());
  return hit;
}

int getch() {
  keyboard_settle();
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
  Keyboard& k = kb();
  return k.kbhits + (k.granted - detail::quiet_kbhits);
}

bool keyboard_script_done() {
  return kb().script.empty() && kb().typed.empty();
}

}  // namespace vf
