// Entry point of the web page: the page's parameters arrive as the command line (the page turns
// ?clock=N&keys=SCRIPT&size=WxH&pace=N&auto=S into --clock N --keys SCRIPT --size WxH --pace N
// --auto S), then the program runs in the page's canvas until it ends; the page then offers to
// start it again, at the menu with no keys of the script, as often as the user likes.
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "explorers/pixel_pool.h"
#include "explorers/worker_threads.h"
#include "frontends/web/page.h"
#include "keep/recording.h"
#include "keep/run_history.h"
#include "shell/options.h"
#include "shell/program.h"

namespace {

// The explorers' threads, started at the first key wait once the page's workers have all loaded,
// rather than with the first view: on the page a thread starts in milliseconds (a message to its
// worker), where natively it takes microseconds. Without threads, nothing.
void start_explorer_threads() {
#ifdef __EMSCRIPTEN_PTHREADS__
  vf::ThreadTask start;
  start.start(static_cast<std::size_t>(vf::explorer_threads()), [] {});
#endif
}

// One run of the program: its status.
int run_once(const vf::Options& o, const std::vector<vf::KeyPress>& keys) {
  try {
    vf::configure_screen(o.width, o.height);
    vf::set_fixed_clock(o.clock);
    vf::keyboard_load(keys);
    // The recording is the history's tape: each stop's address is its recording so far.
    vf::start_recording(std::string("# vgafractals " VF_VERSION " page\n"));
    vf::start_history(vf::run_screens_from);
    vf::run_program();
  } catch (const vf::ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vgafractals: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const vf::ParsedOptions parsed = vf::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vgafractals: %s\n", parsed.error.c_str());
    vf::page_ended(2);
    return 2;
  }
  vf::Options o = parsed.options;
  vf::set_backend(vf::open_page({.mute = o.mute,
                                 .pace = o.pace,
                                 .auto_seconds = o.auto_seconds,
                                 .workers_loaded = start_explorer_threads}));
  vf::prepare_picture(o);  // ?picture=NAME: the first show begins with it
  std::vector<vf::KeyPress> keys = o.keys;
  for (;;) {
    vf::page_ended(run_once(o, keys));
    vf::page_wait_for_start();
    keys.clear();
  }
}
