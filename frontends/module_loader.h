// Modules the program loads only when they are needed (the window, the video encoder), so that a
// run without them never maps the libraries they bring.
#pragma once

#include <string>

namespace vf {

// Loads the module `file`, from beside the program (the build folder) or from where an
// installation puts it relative to the program, and finds its `entry`. The module stays loaded
// until the program ends. nullptr and the reason in `error` (naming the `what` module) when it
// is missing, cannot be loaded, or has no such entry.
void* load_module_entry(const char* file, const char* entry, const char* what, std::string& error);

}  // namespace vf
