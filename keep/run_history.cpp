#include "keep/run_history.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "dos/random.h"
#include "dos/run_journal.h"
#include "keep/history.h"
#include "keep/keyscript.h"
#include "keep/picture_name.h"
#include "keep/recording.h"

namespace vf {
namespace {

// What a snapshot keeps besides its point of the run: where the screen starts and what it takes
// over from the screens before it. Pixels are not kept: every screen start clears the page
// before it draws.
struct SnapshotState {
  ScreenStart start;
  DrawingSettings drawing;
  std::uint32_t rand = 0;
};

// What tells one wait at a stop from the next: a wait at the same place with no key test and
// nothing drawn since is the same stop (an ignored key was read).
struct WaitMark {
  Place place;
  long long kbhits = 0;
  std::uint64_t generation = 0;
  bool operator==(const WaitMark&) const = default;
};

WaitMark mark_now() {
  return {current_place(), kbhit_count(), screen_generation()};
}

bool is_stop(const Place& place) {
  return place.kind == PlaceKind::show_picture || place.kind == PlaceKind::explorer_picture ||
         place.kind == PlaceKind::after_enter;
}

// A run again to a stop (or, in a poster's copy of the process, to a picture's key wait), under
// way: it ends at the blocking read counted `reads`.
struct Target {
  std::uint64_t reads = 0;
  std::size_t stop = 0;
  std::function<void()> arrived;  // instead of going on live (the poster's copy)
};

struct Picture {
  RunPoint point;
  std::size_t snapshot = 0;
};

struct RunHistory : RunJournal {
  bool on = false;
  ScreenRunner runner = nullptr;
  History history;
  std::vector<SnapshotState> states;  // beside history.snapshots()
  std::uint64_t reads = 0;            // blocking reads begun
  WaitMark mark;                      // at the last stop the program waited at
  std::optional<Target> target;
  KeyboardRest rest;  // what the run goes on with after a run again
  std::optional<Picture> last_picture;
  bool poster_copy = false;  // this process is a copy drawing a picture's poster
  Place named;               // the show picture last named in the recording

  // The path goes on from a stop come to by moving: what was after it is dropped.
  void branch() {
    if (!history.moved()) return;
    history.branch();
    states.resize(history.snapshots().size());
  }

  void press(const std::vector<std::uint8_t>& codes, int quiet) override {
    if (replaying()) return;
    branch();
    record_press(codes, quiet);
  }
  void read() override {
    if (!replaying()) record_read();
  }
  void close(long long calls) override {
    if (!replaying()) record_close(calls);
  }
  void clock(std::int64_t seconds) override {
    if (replaying()) return;
    branch();
    record_clock(seconds);
  }

  // Each show picture is named in the recording once its seed is known (a place reported
  // again, after a name entry say, is not named again).
  void place(const Place& p) override {
    if (replaying() || p.kind != PlaceKind::show_picture) return;
    if (!p.clock) named = {};
    if (!p.clock || named == p) return;
    named = p;
    record_comment("picture " + show_picture_name(p));
  }

  void reading(bool key_waiting) override {
    ++reads;
    if (target) {
      // The run again ends at its read; should it run out of keys before (it never should), it
      // ends there rather than leave the program with no keys.
      if (reads == target->reads || (!key_waiting && keyboard_script_done())) arrive();
      return;
    }
    const RunPoint point{recording_length(), reads};
    if (current_place().kind == PlaceKind::show_picture)
      last_picture = Picture{point, history.snapshots().size() - 1};
    if (key_waiting) return;
    if (!is_stop(current_place())) {
      history.leave();
      return;
    }
    const WaitMark now = mark_now();
    const bool same = history.at() && now == mark;
    mark = now;
    history.reach(point, same);
    if (!same) backend().at_stop(*history.at(), history.stops().size(), false);
  }

  void move(const HistoryMove& m) override {
    if (replaying()) return;
    const std::optional<Replay> r = history.move(m.delta, m.to);
    if (!r) return;
    const Stop& stop = history.stops()[r->stop];
    rest = keyboard_take_rest();
    set_recording_length(stop.point.items);
    run_again(r->snapshot, stop.point, Target{stop.point.reads, r->stop, nullptr});
    throw HistoryJump{states[r->snapshot].start};
  }

  // Sets the run up to go from snapshot `from` to `to`: the keyboard, the drawing settings and
  // the random numbers as they were at the snapshot, replaying on.
  void run_again(std::size_t from, const RunPoint& to, Target t) {
    const RunPoint& at = history.snapshots()[from];
    std::vector<KeyPress> keys;
    KeyScriptError error;
    parse_key_script(recording_script(at.items, to.items), keys, error, ScriptForm::file);
    restore_drawing_settings(states[from].drawing);
    set_rand_state(states[from].rand);
    set_replaying(true);
    keyboard_load(std::move(keys));
    reads = at.reads;
    target = std::move(t);
  }

  // The run again is at its read.
  void arrive() {
    Target t = std::move(*target);
    target.reset();
    if (t.arrived) {
      t.arrived();
      return;
    }
    set_replaying(false);
    keyboard_resume(std::move(rest));
    rest = {};
    history.arrive(t.stop);
    mark = mark_now();
    backend().set_place(current_place());
    backend().at_stop(t.stop, history.stops().size(), true);
  }
};

RunHistory& run_history() {
  static RunHistory h;
  return h;
}

// Thrown in a poster's copy of the process once the picture's poster is drawn, to leave the
// screens run again there.
struct PictureDrawn {};

}  // namespace

void start_history(ScreenRunner runner) {
  RunHistory& h = run_history();
  h = RunHistory();
  h.on = true;
  h.runner = runner;
  attach_run_journal(&h);
}

void stop_history() {
  RunHistory& h = run_history();
  if (run_journal() == &h) attach_run_journal(nullptr);
  h = RunHistory();
}

void note_screen_start(const ScreenStart& start) {
  RunHistory& h = run_history();
  if (!h.on || replaying() || !keyboard_between_keys()) return;
  h.history.add_snapshot({recording_length(), h.reads});
  h.states.push_back({start, drawing_settings(), rand_state()});
}

std::size_t history_stop_count() {
  return run_history().history.stops().size();
}

std::optional<std::size_t> history_stop_at() {
  return run_history().history.at();
}

std::string history_stop_script(std::size_t index) {
  const History& h = run_history().history;
  if (index >= h.stops().size()) return {};
  return recording_script(0, h.stops()[index].point.items);
}

PosterDraw poster_of_last_picture() {
  RunHistory& h = run_history();
  if (!h.on || !h.last_picture || !h.runner || h.poster_copy) return nullptr;
  const Picture picture = *h.last_picture;
  return [picture](int k, int width, int height, const PosterRows& rows, std::string& error) {
    const auto draw = [&](const PosterRows& out) {
      RunHistory& child = run_history();
      abandon_backend();
      child.poster_copy = true;
      bool drawn = false;
      child.rest = {};
      child.run_again(picture.snapshot, picture.point, Target{picture.point.reads, 0, [&] {
                                                                int w = 0, h = 0;
                                                                std::string why;
                                                                drawn =
                                                                    draw_poster(k, out, w, h, why);
                                                                throw PictureDrawn{};
                                                              }});
      try {
        child.runner(child.states[picture.snapshot].start);
      } catch (const PictureDrawn&) {
      }
      return drawn;
    };
    return draw_in_child(width, height, draw, rows, error);
  };
}

}  // namespace vf
