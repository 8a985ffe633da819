// The web page's back-end: the screen drawn into the page's canvas at the display's rate with
// the zoom box drawn again over it, the browser's keys translated to the classic codes, the bell
// as a short tone, the pace and the show that runs by itself as in the window. The program runs on
// the page's own thread; its blocking reads and its drawing's key tests give the browser its
// turn (the build's stack unwinding lets a call wait without blocking the page).
#pragma once

#include <functional>
#include <memory>

#include "dos/backend.h"

namespace vf {

// The folder the program writes its captures and screenshots in; every file that appears there
// is handed to the browser as a download and removed.
inline constexpr const char* kPageFolder = "/files";

// How the page starts: the bell silenced, the pace (points a second, 0 full speed; F5, F6 and
// F7 change it), --auto's seconds (< 0: off; the page's button turns it on and off), and what
// the threaded build does once all its workers have loaded (called once, at a key wait).
struct PageStart {
  bool mute = false;
  long long pace = 0;
  int auto_seconds = -1;
  std::function<void()> workers_loaded;
};

std::unique_ptr<Backend> open_page(const PageStart& start);

// The program has ended (with this status); the page says so and offers to start again.
void page_ended(int status);
// Returns when the page asks for the program to start again.
void page_wait_for_start();

}  // namespace vf
