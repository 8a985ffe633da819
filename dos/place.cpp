#include "dos/place.h"

#include "dos/backend.h"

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
}

const Place& current_place() {
  return current();
}

void report_seed_clock(std::int64_t seconds) {
  if (current().kind != PlaceKind::show_picture) return;
  Place place = current();
  place.clock = seconds;
  report_place(place);
}

ScopedPlace::ScopedPlace(const Place& place) : before_(current_place()) {
  report_place(place);
}

ScopedPlace::~ScopedPlace() {
  report_place(before_);
}

}  // namespace vf
