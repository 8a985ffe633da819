// The web page's back-end: the screen drawn into the page's canvas at the display's rate, the
// browser's keys translated to the classic codes, the bell as a short tone. The program runs on
// the page's own thread; its blocking reads and its drawing's key tests give the browser its
// turn (the build's stack unwinding lets a call wait without blocking the page).
#pragma once

#include <memory>

#include "dos/backend.h"

namespace vf {

// The folder the program writes its captures and screenshots in; every file that appears there
// is handed to the browser as a download and removed.
inline constexpr const char* kPageFolder = "/files";

std::unique_ptr<Backend> open_page(bool mute);

// The program has ended (with this status); the page says so and offers to start again.
void page_ended(int status);
// Returns when the page asks for the program to start again.
void page_wait_for_start();

}  // namespace vf
