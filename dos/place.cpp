/*
 * Remembers the last place reported and passes each report on to the back-end and, when one is
 * attached, to the run journal.
 */
#include "dos/place.h"

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/run_journal.h"

namespace vf {
namespace {
Place& current() {
  static Place place;
  return place;
}
}  // namespace

void report_place(const Place& place) {
  current() = place;
  backend().set_place(place);
  if (RunJournal* j = run_journal()) j->place(place);
}

const Place& current_place() {
  return current();
}

void report_seed_clock(std::int64_t seconds) {
  if (current().kind != PlaceKind::show_picture) return;
  Place place = current();
  place.clock = seconds;
  place.width = screen_width();
  place.height = screen_height();
  report_place(place);
}

// The old place is copied before the body runs, because report_place overwrites the object
// current_place() refers to.
ScopedPlace::ScopedPlace(const Place& place) : before_(current_place()) {
  report_place(place);
}

ScopedPlace::~ScopedPlace() {
  report_place(before_);
}

}  // namespace vf
