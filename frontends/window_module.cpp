/*
 * Fetches the window module's entry point and calls it, or reports why no window opens.
 */
#include "frontends/window_module.h"

#include "frontends/module_loader.h"

namespace vf {

std::unique_ptr<Backend> open_window_module(const WindowOptions& options, std::string& error) {
#if VF_WINDOW_BUILT
  const auto open = reinterpret_cast<OpenWindowEntry>(
      load_module_entry(VF_WINDOW_MODULE_FILE, kOpenWindowEntry, "window", error));
  if (!open) return nullptr;
  // The entry returns a raw pointer that the caller owns; null stays null.
  return std::unique_ptr<Backend>(open(options, error));
#else
  (void)options;
  error = "this vgafractals was built without its window";
  return nullptr;
#endif
}

}  // namespace vf
