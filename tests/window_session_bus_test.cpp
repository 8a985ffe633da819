// Where the window tells D-Bus that there is no session bus to look for: only where D-Bus could
// not find or start one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontends/sdl/session_bus.h"

namespace vf {
namespace {

// A bus may be found by a given address, by a file named bus in the runtime folder, or by a
// dbus-launch that could start one. The row with the path /opt finds it in /usr/bin, so places
// outside the path are tried too.
TEST(WindowSessionBus, TheSearchIsSkippedOnlyWhereNoBusCanBeFound) {
  const struct {
    const char* what;
    const char* address;
    const char* runtime_dir;
    const char* path;
    // The files that exist for this row; a runtime folder without its bus file is not enough.
    std::set<std::string> files;
    bool may_find;
  } kCases[] = {
      {"an address", "unix:path=/run/user/1000/bus", nullptr, "/usr/bin", {}, true},
      {"the user's bus", nullptr, "/run/user/1000", "/usr/bin", {"/run/user/1000/bus"}, true},
      {"a runtime folder without a bus",
       nullptr,
       "/run/user/1000",
       "/usr/local/bin:/bin",
       {},
       false},
      {"dbus-launch where D-Bus looks first",
       nullptr,
       nullptr,
       "/opt",
       {"/usr/bin/dbus-launch"},
       true},
      {"dbus-launch in the last folder",
       nullptr,
       nullptr,
       "/a:/b:/opt/dbus/bin",
       {"/opt/dbus/bin/dbus-launch"},
       true},
      {"dbus-launch in the first folder",
       nullptr,
       nullptr,
       "/opt/x:/a",
       {"/opt/x/dbus-launch"},
       true},
      {"an empty folder is the current one", nullptr, nullptr, "/a::/b", {"./dbus-launch"}, true},
      {"a trailing colon too", nullptr, nullptr, "/a:", {"./dbus-launch"}, true},
      {"no PATH: the C library's folders", nullptr, nullptr, nullptr, {"/bin/dbus-launch"}, true},
      {"nothing anywhere", "", "", "/usr/local/bin:/usr/bin:/bin", {}, false},
      {"a file of another name", nullptr, nullptr, "/usr/bin", {"/usr/bin/dbus-daemon"}, false},
  };
  for (const auto& c : kCases) {
    // Answers from the row's set, whatever the machine has installed. The match is by exact text,
    // so an empty folder in the path must be asked for as ./dbus-launch.
    const auto exists = [&c](const std::string& file) { return c.files.count(file) > 0; };
    EXPECT_EQ(may_find_session_bus(c.address, c.runtime_dir, c.path, exists), c.may_find) << c.what;
  }
}

}  // namespace
}  // namespace vf
