#include "frontends/sdl/session_bus.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace vf {

bool may_find_session_bus(const char* address, const char* runtime_dir, const char* path,
                          const std::function<bool(const std::string&)>& exists) {
  if (address && *address) return true;
  if (runtime_dir && *runtime_dir && exists(std::string(runtime_dir) + "/bus")) return true;
  if (exists("/usr/bin/dbus-launch")) return true;
  // Without PATH the C library's own search path.
  std::string_view folders = path ? path : "/bin:/usr/bin";
  while (true) {
    const std::size_t end = folders.find(':');
    const std::string_view folder = folders.substr(0, end);
    if (exists((folder.empty() ? std::string(".") : std::string(folder)) + "/dbus-launch"))
      return true;
    if (end == std::string_view::npos) return false;
    folders.remove_prefix(end + 1);
  }
}

void skip_session_bus_search() {
  const bool may = may_find_session_bus(
      std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"), std::getenv("PATH"),
      [](const std::string& file) { return access(file.c_str(), F_OK) == 0; });
  // An address of a kind D-Bus does not know: it reports at once that there is no bus.
  if (!may) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace vf
