// The D-Bus session bus that SDL's X11 video looks on for a screensaver to hold off and an input
// method. D-Bus finds the bus at the address DBUS_SESSION_BUS_ADDRESS gives, else at the user's
// bus in XDG_RUNTIME_DIR, else by running dbus-launch to find or start one for the X display.
// Where none of the three can give a bus (no address, no user's bus, no dbus-launch: an X
// server such as Xvfb on a machine without a desktop), that last step would still fork the
// program and try to run dbus-launch from every folder of PATH: some milliseconds of the
// window's start for nothing. There D-Bus is told that there is no bus, and SDL goes on without
// one as it would after the failed launch.
#pragma once

#include <functional>
#include <string>

namespace vf {

// True when D-Bus may find a session bus: an address is given, the user's bus is at
// RUNTIME_DIR/bus, or a dbus-launch is in /usr/bin (where D-Bus runs it from first) or in a
// folder of `path` (an empty folder is the current one; without `path`, /bin and /usr/bin).
// `exists` says whether a file is there.
bool may_find_session_bus(const char* address, const char* runtime_dir, const char* path,
                          const std::function<bool(const std::string&)>& exists);

// Before SDL's video starts: where no session bus can be found, D-Bus is told so
// (DBUS_SESSION_BUS_ADDRESS names no bus).
void skip_session_bus_search();

}  // namespace vf
