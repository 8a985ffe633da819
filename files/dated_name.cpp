/*
 * Builds names that repeat within one second for the same stem and extension.
 */
#include "files/dated_name.h"

namespace vf {

std::string dated_name(const std::string& stem, const std::string& extension, std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  // A four-digit year needs 17 bytes, terminator included.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
  return stem + stamp + extension;
}

}  // namespace vf
