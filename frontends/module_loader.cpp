/*
 * Finds a shared module near the running program, loads it and looks up one entry point, reporting
 * failures through a null result and a message; builds without VF_MODULE_FROM_BIN always report
 * failure.
 */
#include "frontends/module_loader.h"

#ifdef VF_MODULE_FROM_BIN
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>
#endif

namespace vf {

#ifdef VF_MODULE_FROM_BIN
namespace {

namespace fs = std::filesystem;

// Lists the places in order of preference, the program's own folder first. They come from the
// executable's path, so the current directory does not matter. The list is empty if the link
// cannot be read.
std::vector<fs::path> module_places(const char* file) {
  std::error_code failed;
  const fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const fs::path folder = program.parent_path();
  return {folder / file, (folder / VF_MODULE_FROM_BIN / file).lexically_normal()};
}

}  // namespace

void* load_module_entry(const char* file, const char* entry, const char* what, std::string& error) {
  const std::vector<fs::path> places = module_places(file);
  for (const fs::path& place : places) {
    std::error_code failed;
    if (!fs::exists(place, failed)) continue;
    // Loaded for good: the module's code runs until the program ends, and libraries that it
    // brings are not made to be unloaded.
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // The first file that exists decides: if it fails to load, the second place is not tried.
    if (!module) {
      const char* why = dlerror();
      error = "cannot load the " + std::string(what) +
              " module: " + std::string(why ? why : place.string());
      return nullptr;
    }
    void* found = dlsym(module, entry);
    if (!found)
      error = "the " + std::string(what) + " module " + place.string() + " has no entry " + entry;
    return found;
  }
  // Reached only when no place held the file.
  error = "the " + std::string(what) + " module " + file + " is missing (looked for";
  for (const fs::path& place : places) error += " " + place.string();
  error += ")";
  return nullptr;
}

#else

void* load_module_entry(const char*, const char*, const char* what, std::string& error) {
  error = "this build loads no " + std::string(what) + " module";
  return nullptr;
}

#endif

}  // namespace vf
