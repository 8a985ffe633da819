#include "dos/keyboard.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "dos/backend.h"
#include "dos/end_request.h"
#include "dos/run_journal.h"

namespace vf {

long long detail::quiet_kbhits = 0;

namespace {

// kbhit() calls answered by the fast path at most between two full ones, which look for a
// request to end the run (a signal): at the largest screen about 500 columns of a view.
constexpr long long kCallsBetweenLooks = 1LL << 22;

// A script's <clock N>: the value of one clock reading, made once `keys_before` script keys
// have been read.
struct ScriptClock {
  std::size_t keys_before;
  std::int64_t value;
};

struct Keyboard {
  std::vector<KeyPress> script;    // the script's keys (its clock readings taken out) ...
  std::size_t head = 0;            // ... of which those from here on are not yet pressed
  long long seen_by_kbhit = 0;     // kbhit() calls since the script's head became the head
  std::deque<std::uint8_t> typed;  // codes of presses under way (waiting to be read)
  std::deque<std::uint8_t> real;   // codes from the back-end's real keyboard
  long long kbhits = 0;            // kbhit() calls, not counting those of the fast path ...
  long long granted = 0;           // ... since the last full call: granted - quiet_kbhits
  // The script's clock readings, and how far the script's keys have been read.
  std::deque<ScriptClock> clocks;
  std::optional<std::int64_t> clock_value;  // the last <clock N> used
  std::size_t script_keys_read = 0;
  std::size_t script_codes_unread = 0;  // codes of the last pressed script key still in `typed`
  long long quiet = 0;  // kbhit() calls that reported nothing since the last press (recordings)
  long long pressed_at = 0;  // kbhit() calls made before the last press (for <close>)
};

// Built before main runs, so that every kbhit reaches it without a guard.
Keyboard the_keyboard;

inline Keyboard& kb() {
  return the_keyboard;
}

bool script_left(const Keyboard& k) {
  return k.head < k.script.size();
}
const KeyPress& script_head(const Keyboard& k) {
  return k.script[k.head];
}

// The script's keys, without its clock readings, which become the readings due after so many
// keys: the keys close up in the script's own storage.
void load_script(Keyboard& k, std::vector<KeyPress> script) {
  std::size_t keys = 0;
  for (const KeyPress& p : script) {
    if (p.is_clock())
      k.clocks.push_back({keys, p.clock});
    else
      script[keys++] = p;
  }
  script.resize(keys);
  k.script = std::move(script);
  k.head = 0;
}

// A script's <clock N> item.
KeyPress clock_item(std::int64_t value) {
  KeyPress p;
  p.clock = value;
  return p;
}

// Codes become waiting keys: recorded with the moment they were seen (quiet < 0: by a blocking
// read).
template <typename Codes>
void press(Keyboard& k, const Codes& codes, int quiet) {
  for (std::uint8_t c : codes) k.typed.push_back(c);
  if (RunJournal* j = run_journal()) j->press({codes.begin(), codes.end()}, quiet);
  k.quiet = 0;
  k.pressed_at = k.kbhits;
}

// kbhit() calls made since the last press, before the one under way.
long long calls_since_press(const Keyboard& k) {
  return k.kbhits - 1 - k.pressed_at;
}

// The program ends at once (a <close> reached, or the window closed): recorded with the
// kbhit() calls since the last press, or as at a blocking read (calls < 0).
[[noreturn]] void end_at_once(long long calls) {
  if (RunJournal* j = run_journal()) j->close(calls);
  throw ProgramEnd{0};
}

// The script's head is pressed now: its codes become waiting keys.
void press_script_head(Keyboard& k, int quiet) {
  if (script_head(k).close) end_at_once(quiet < 0 ? -1 : calls_since_press(k));
  k.script_codes_unread = script_head(k).codes.size();
  press(k, script_head(k).codes, quiet);
  ++k.head;
  k.seen_by_kbhit = 0;
}

// Real keys wait behind the script; once it is done they are pressed as they come.
void press_real(Keyboard& k, int quiet) {
  if (script_left(k) || k.real.empty()) return;
  press(k, k.real, quiet);
  k.real.clear();
}

// How many further kbhit() calls, after one that reported nothing, report nothing again with
// no effect but the counts, as far as the keyboard itself knows: none while a key waits; up to
// the call that presses the script's head when it is pressed during drawing (or, for a <close>
// with <after N>, the call that ends the program); no limit while the script's head waits for a
// blocking read, or with the script done and no real key.
long long quiet_calls(const Keyboard& k) {
  if (!k.typed.empty()) return 0;
  if (!script_left(k)) return k.real.empty() ? Backend::kNoLimit : 0;
  const KeyPress& head = script_head(k);
  if (head.after < 0) return Backend::kNoLimit;
  long long calls = std::max(0LL, head.after - k.seen_by_kbhit);
  // The close check of a later call n (1, 2, ...) ends the program once the calls since the
  // last press, kbhits + n - 1 - pressed_at, reach `after`.
  if (head.close) calls = std::min(calls, std::max(0LL, head.after + k.pressed_at - k.kbhits));
  return calls;
}

}  // namespace

void keyboard_settle() {
  Keyboard& k = kb();
  const long long made = k.granted - detail::quiet_kbhits;
  k.granted = detail::quiet_kbhits = 0;
  if (made == 0) return;
  k.kbhits += made;
  k.seen_by_kbhit += made;
  k.quiet += made;
  backend().skip_polls(made);
}

void keyboard_load(std::vector<KeyPress> script) {
  keyboard_settle();
  Keyboard& k = kb();
  k = Keyboard{};
  load_script(k, std::move(script));
}

int detail::kbhit_full() {
  keyboard_settle();
  Keyboard& k = kb();
  ++k.kbhits;
  if (end_requested()) {  // recorded as the window's closing is
    if (RunJournal* j = run_journal()) j->close(calls_since_press(k));
    throw ProgramEnd{end_status()};
  }
  if (script_left(k)) {
    const KeyPress& head = script_head(k);
    if (head.close && head.after >= 0 && calls_since_press(k) >= head.after)
      end_at_once(calls_since_press(k));
  }
  try {
    backend().poll(k.real);
  } catch (const ProgramEnd&) {  // the window was closed while the program drew
    if (RunJournal* j = run_journal()) j->close(calls_since_press(k));
    throw;
  }
  if (!k.real.empty()) press_real(k, k.typed.empty() ? k.quiet : 0);
  if (!k.typed.empty()) return 1;
  if (script_left(k)) {
    // A script key reaches kbhit only when pressed "during drawing", from the (after + 1)-th
    // call on.
    const int after = script_head(k).after;
    if (after >= 0 && ++k.seen_by_kbhit > after) {
      press_script_head(k, k.quiet);
      return 1;
    }
  }
  ++k.quiet;
  k.granted = quiet_kbhits =
      std::min({quiet_calls(k), backend().quiet_polls(), kCallsBetweenLooks});
  return 0;
}

namespace {

// The script's <back> and <forward> items at its head, at a blocking read with every earlier key
// read: each goes to the journal, which may leave the screens; otherwise the read goes on.
void take_script_moves(Keyboard& k) {
  while (script_left(k) && script_head(k).move != 0) {
    const HistoryMove move{script_head(k).move};
    ++k.head;
    ++k.script_keys_read;
    k.seen_by_kbhit = 0;
    if (RunJournal* j = run_journal()) j->move(move);
  }
}

}  // namespace

int getch() {
  keyboard_settle();
  if (end_requested()) throw ProgramEnd{end_status()};
  Keyboard& k = kb();
  if (RunJournal* j = run_journal()) j->reading(!k.typed.empty());
  if (k.typed.empty()) {
    take_script_moves(k);
    if (script_left(k)) press_script_head(k, -1);
  }
  press_real(k, k.typed.empty() ? -1 : 0);
  while (k.typed.empty()) {
    try {
      backend().wait(k.real);
    } catch (const HistoryMove& move) {
      if (RunJournal* j = run_journal()) j->move(move);
      continue;
    }
    press_real(k, -1);
  }
  const int code = k.typed.front();
  k.typed.pop_front();
  if (k.script_codes_unread > 0 && --k.script_codes_unread == 0) ++k.script_keys_read;
  if (RunJournal* j = run_journal()) j->read();
  return code;
}

int getche() {
  return getch();
}

std::optional<std::int64_t> script_clock_reading() {
  Keyboard& k = kb();
  // Readings the script placed before keys already read were not made: they only set the value.
  while (!k.clocks.empty() && k.clocks.front().keys_before < k.script_keys_read) {
    k.clock_value = k.clocks.front().value;
    k.clocks.pop_front();
  }
  if (!k.clocks.empty() && k.clocks.front().keys_before == k.script_keys_read) {
    k.clock_value = k.clocks.front().value;
    k.clocks.pop_front();
  }
  return k.clock_value;
}

KeyboardRest keyboard_take_rest() {
  keyboard_settle();
  Keyboard& k = kb();
  KeyboardRest rest;
  // Readings placed before keys already read only set the value (as script_clock_reading has it).
  while (!k.clocks.empty() && k.clocks.front().keys_before < k.script_keys_read) {
    k.clock_value = k.clocks.front().value;
    k.clocks.pop_front();
  }
  // The clock readings go back in their places among the keys not yet pressed.
  std::size_t keys = k.script_keys_read;
  auto clocks_due = [&] {
    while (!k.clocks.empty() && k.clocks.front().keys_before <= keys) {
      rest.script.push_back(clock_item(k.clocks.front().value));
      k.clocks.pop_front();
    }
  };
  // Keys pressed but not read still count as keys before the clocks that follow them.
  if (k.script_codes_unread > 0) ++keys;
  clocks_due();
  for (std::size_t i = k.head; i < k.script.size(); ++i) {
    rest.script.push_back(k.script[i]);
    ++keys;
    clocks_due();
  }
  for (const ScriptClock& c : k.clocks) rest.script.push_back(clock_item(c.value));
  rest.clock_value = k.clock_value;
  rest.real.assign(k.real.begin(), k.real.end());
  k.script.clear();
  k.head = 0;
  k.clocks.clear();
  k.real.clear();
  return rest;
}

void keyboard_resume(KeyboardRest rest) {
  keyboard_settle();
  Keyboard& k = kb();
  Keyboard resumed;
  resumed.kbhits = k.kbhits;
  resumed.quiet = k.quiet;
  resumed.pressed_at = k.pressed_at;
  k = std::move(resumed);
  load_script(k, std::move(rest.script));
  k.clock_value = rest.clock_value;
  k.real.assign(rest.real.begin(), rest.real.end());
}

bool keyboard_between_keys() {
  keyboard_settle();
  const Keyboard& k = kb();
  return k.typed.empty() && k.quiet == 0;
}

long long kbhit_count() {
  Keyboard& k = kb();
  return k.kbhits + (k.granted - detail::quiet_kbhits);
}

bool keyboard_script_done() {
  return !script_left(kb()) && kb().typed.empty();
}

}  // namespace vf
