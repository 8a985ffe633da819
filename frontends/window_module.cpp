#include "frontends/window_module.h"

#if VF_WINDOW_BUILT
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>
#endif

namespace vf {

#if VF_WINDOW_BUILT
namespace {

namespace fs = std::filesystem;

// Where the module may be: beside the program (the build folder), then where an installation
// puts it, relative to the program's folder.
std::vector<fs::path> module_places() {
  std::error_code failed;
  const fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const fs::path folder = program.parent_path();
  return {folder / VF_WINDOW_MODULE_FILE,
          (folder / VF_WINDOW_MODULE_FROM_BIN / VF_WINDOW_MODULE_FILE).lexically_normal()};
}

}  // namespace

std::unique_ptr<Backend> open_window_module(const WindowOptions& options, std::string& error) {
  const std::vector<fs::path> places = module_places();
  for (const fs::path& place : places) {
    std::error_code failed;
    if (!fs::exists(place, failed)) continue;
    // Loaded for good: the window's code runs until the program ends, and libraries that SDL
    // brings are not made to be unloaded.
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
      const char* why = dlerror();
      error = "cannot load the window module: " + std::string(why ? why : place.string());
      return nullptr;
    }
    const auto open = reinterpret_cast<OpenWindowEntry>(dlsym(module, kOpenWindowEntry));
    if (!open) {
      error = "the window module " + place.string() + " has no entry " + kOpenWindowEntry;
      return nullptr;
    }
    return std::unique_ptr<Backend>(open(options, error));
  }
  error = "the window module " VF_WINDOW_MODULE_FILE " is missing (looked for";
  for (const fs::path& place : places) error += " " + place.string();
  error += ")";
  return nullptr;
}

#else

std::unique_ptr<Backend> open_window_module(const WindowOptions&, std::string& error) {
  error = "this vgafractals was built without its window";
  return nullptr;
}

#endif

}  // namespace vf
