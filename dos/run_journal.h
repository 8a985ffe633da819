// What the keyboard and the clock tell, as the program sees them, to whoever keeps an account of
// the run (a recording attaches itself here). The DOS library knows nothing of who listens: at
// most one journal is attached, and with none attached nothing is told.
#pragma once

#include <cstdint>
#include <vector>

namespace vf {

struct HistoryMove;
struct Place;

class RunJournal {
 public:
  virtual ~RunJournal() = default;
  // Codes that became visible to the program together: through kbhit() after `quiet` calls that
  // reported nothing since the previous key (quiet >= 0), or through a blocking read (quiet < 0).
  virtual void press(const std::vector<std::uint8_t>& codes, int quiet) = 0;
  // One code taken by a read.
  virtual void read() = 0;
  // The program ended at once in a kbhit() call made after `calls` earlier ones since the last
  // press, or (calls < 0) at a blocking read.
  virtual void close(long long calls) = 0;
  // One reading of the calendar clock.
  virtual void clock(std::int64_t seconds) = 0;
  // A blocking read begins: with a key already waiting, or (key_waiting false) with every key
  // pressed so far read, so that the program waits here unless the next key is already typed.
  virtual void reading(bool key_waiting) { (void)key_waiting; }
  // At such a read the user asked to move through the history; the journal may throw to leave
  // the screens (then the read does not return), or return to let the read go on.
  virtual void move(const HistoryMove& move) { (void)move; }
  // The program reported where it now is (dos/place.h).
  virtual void place(const Place& place) { (void)place; }
};

// Attaches `journal` (nullptr detaches); the caller keeps it alive while attached.
void attach_run_journal(RunJournal* journal);
RunJournal* run_journal();

}  // namespace vf
