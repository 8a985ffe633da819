// The keyboard: a queue of key codes 0..255 fed by a key script first and then by the
// back-end's real keyboard. An extended key is two codes: 0, then its scan code.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace vf {

// The codes of one key press, held in place: one code, or 0 and a scan code.
class KeyCodes {
 public:
  KeyCodes() = default;
  KeyCodes(std::initializer_list<std::uint8_t> codes) {
    for (const std::uint8_t c : codes)
      if (size_ < codes_.size()) codes_[size_++] = c;
  }
  const std::uint8_t* begin() const { return codes_.data(); }
  const std::uint8_t* end() const { return codes_.data() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint8_t operator[](std::size_t i) const { return codes_[i]; }
  std::vector<std::uint8_t> vector() const { return {begin(), end()}; }
  bool operator==(const KeyCodes& o) const {
    return std::equal(begin(), end(), o.begin(), o.end());
  }
  bool operator==(const std::vector<std::uint8_t>& o) const {
    return std::equal(begin(), end(), o.begin(), o.end());
  }

 private:
  std::array<std::uint8_t, 2> codes_{};
  std::uint8_t size_ = 0;
};

// One key press of a script: its codes and, for a key pressed while the program draws, the
// number of kbhit() calls that still report nothing (-1: the key is pressed only when the
// program waits for one in a blocking read).
// A script's <clock N> item is a KeyPress with no codes and `clock` set (N >= 0; -1 for every
// other item): the value of one reading of the calendar clock. A <close> item (`close` set, no
// codes) ends the program at once, as closing the window does: with <after N>, in the (N+1)-th
// kbhit() call after the previous key was pressed (every call counts); without, at the next
// blocking read.
// A <back> or <forward> item (`move` -1 or +1, no codes) moves through the history as Alt+Left
// and Alt+Right do: it is taken at the next blocking read that finds every earlier key read.
// Sixteen bytes, so that a long script is held compactly.
struct KeyPress {
  KeyCodes codes;
  bool close : 1 = false;
  std::int8_t move : 2 = 0;
  std::int32_t after = -1;
  std::int64_t clock = -1;
  bool is_clock() const { return clock >= 0; }
  bool operator==(const KeyPress&) const = default;
};
static_assert(sizeof(KeyPress) == 16);

// Replaces the script and forgets every waiting key; resets the kbhit() count. The script's
// storage is taken over, not copied.
void keyboard_load(std::vector<KeyPress> script);

// What is left of the script (its clock readings in place) and the clock value in force, with the
// real keys that came and were not pressed yet: what a run goes on with after the history ran
// the program again to one of its stops.
struct KeyboardRest {
  std::vector<KeyPress> script;
  std::optional<std::int64_t> clock_value;
  std::vector<std::uint8_t> real;
};
// Takes the rest out of the keyboard, which then has no script and no real keys.
KeyboardRest keyboard_take_rest();
// Goes on with `rest` after a run again: every waiting key is forgotten, the counts that tell when
// the next key was seen (kbhit() calls since the last press) stay as the run again left them.
void keyboard_resume(KeyboardRest rest);
// True when no key waits and no kbhit() call has reported nothing since the last key was
// pressed: a point from which a script alone, loaded with keyboard_load, replays the run.
bool keyboard_between_keys();

int getch();         // waits for a key; 0..255, no echo
int getche();        // the same; the echo goes to the text console, hidden while graphics is shown
inline int kbhit();  // non-zero when a key waits; the key stays (below: cheap, inline)

// The value a script's <clock N> gives the calendar clock's reading being made now: the next
// <clock N> once the script keys before it have been read, else the last one used; nothing when
// the script has given none.
std::optional<std::int64_t> script_clock_reading();

// Number of kbhit() calls since the last keyboard_load (for tests and benchmarks).
long long kbhit_count();
// True when every key of the script has been read.
bool keyboard_script_done();

// Brings the keyboard's counts up to date with the kbhit() calls answered by its fast path,
// and tells the back-end of the polls they stood for. Done by every call above; set_backend
// does it before the back-end changes.
void keyboard_settle();

// ---------------------------------------------------------------------------------------------

namespace detail {

// kbhit() calls that are known to report nothing and change nothing but the counts: until the
// next script key pressed during drawing (after its count of calls), and no further than the
// back-end's polls known to be quiet. Each full kbhit() sets it; the fast path counts it down;
// the next full kbhit(), blocking read or count settles the calls made.
extern long long quiet_kbhits;
int kbhit_full();

}  // namespace detail

inline int kbhit() {
  if (detail::quiet_kbhits > 0) {
    --detail::quiet_kbhits;
    return 0;
  }
  return detail::kbhit_full();
}

// How many of the next kbhit() calls are known to report nothing: a loop may make that many
// calls at once with skip_quiet_kbhits instead.
inline long long quiet_kbhits_ahead() {
  return detail::quiet_kbhits;
}

// Stands for n kbhit() calls that report nothing, n <= quiet_kbhits_ahead(): the counts and the
// back-end's polls end as n calls of kbhit() leave them.
inline void skip_quiet_kbhits(long long n) {
  detail::quiet_kbhits -= n;
}

}  // namespace vf
