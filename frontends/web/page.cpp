#include "frontends/web/page.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "dos/graphics.h"
#include "files/png.h"
#include "frontends/web/keys.h"
#include "keep/messages.h"
#include "keep/poster.h"

// The page's side (page.js) keeps the canvas, the key listener and the downloads in `Module`.
// These calls reach it.

// Lets the browser run (render, take keys) and comes back at once, without the few
// milliseconds' delay a timer would add.
EM_ASYNC_JS(void, vf_js_yield, (), {
  await new Promise(function(resume) {
    var channel = new MessageChannel();
    channel.port1.onmessage = function() {
      resume();
    };
    channel.port2.postMessage(0);
  });
});

// Sleeps until the page hands over a key (or a page command that needs the program's turn).
EM_ASYNC_JS(void, vf_js_sleep_until_key, (), {
  Module.vfState = "waiting";
  Module.vfWaits = (Module.vfWaits || 0) + 1;
  Module.vfWaitStart = performance.now();
  await new Promise(function(resume) { Module.vfWake = resume; });
  Module.vfState = "running";
});

EM_JS(void, vf_js_put_frame, (const std::uint8_t* rgba, int width, int height),
      { Module.vfPutFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });

EM_JS(double, vf_js_frame_ms, (), { return Module.vfFrameMs || 1000 / 60; });

EM_JS(void, vf_js_beep, (), {
  if (Module.vfBeep) Module.vfBeep();
});

EM_JS(void, vf_js_message, (const char* text), {
  if (Module.vfMessage) Module.vfMessage(UTF8ToString(text));
});

EM_JS(void, vf_js_offer_file, (const char* path, const char* name), {
  if (Module.vfOfferFile) Module.vfOfferFile(UTF8ToString(name), FS.readFile(UTF8ToString(path)));
});

EM_JS(void, vf_js_ended, (int status), {
  Module.vfState = "ended";
  if (Module.vfEnded) Module.vfEnded(status);
});

namespace vf {
namespace {

// kbhit() calls between two looks at the clock: a drawing loop calls it once per point.
constexpr int kCallsPerClockCheck = 64;
// The longest and shortest time the program draws between two turns of the browser: about one
// frame of the display, so that the screen is shown at the display's rate.
constexpr double kShortestFrameMs = 8, kLongestFrameMs = 33;
// Keys typed ahead of the program, as in the window: further presses are dropped.
constexpr std::size_t kTypeAhead = 32;

class Page;
Page* the_page = nullptr;  // the page the browser's key events reach

class Page final : public Backend {
 public:
  explicit Page(bool mute) : mute_(mute) {
    for (int n = 0; n < 16; ++n) {
      const Rgb c = palette_rgb(n);
      rgba_of_[n] = {c.r, c.g, c.b, 255};
    }
    the_page = this;
    present();
  }
  ~Page() override { the_page = nullptr; }

  void poll(std::deque<std::uint8_t>& typed) override {
    if (--calls_to_skip_ > 0) return;
    calls_to_skip_ = kCallsPerClockCheck;
    if (emscripten_get_now() < next_turn_) return;
    if (stale()) present();
    vf_js_yield();
    take(typed);
    next_turn_ = emscripten_get_now() + frame_ms();
  }

  void wait(std::deque<std::uint8_t>& typed) override {
    take(typed);
    while (typed.empty()) {
      if (stale()) present();
      vf_js_sleep_until_key();
      take(typed);
    }
    next_turn_ = emscripten_get_now() + frame_ms();
  }

  void beep() override {
    if (!mute_) vf_js_beep();
  }

  // The polls before the next look at the clock only count down calls_to_skip_.
  long long quiet_polls() const override { return std::max(0, calls_to_skip_ - 1); }
  void skip_polls(long long n) override { calls_to_skip_ -= static_cast<int>(n); }

  void show_message(const std::string& text) override {
    vf_js_message(text.c_str());
    offer_new_files();
  }

  // A keydown from the page: what the page should do with the browser's default action.
  int key_down(const BrowserKey& key) {
    const KeyDown down = browser_key_down(key);
    if (!down.codes.empty()) {
      pending_.push_back(down.codes);
      return kHandled;
    }
    switch (down.command) {
      case WindowCommand::toggle_fullscreen:
        return kHandled | kToggleFullscreen;
      case WindowCommand::screenshot:
        screenshot();
        return kHandled;
      case WindowCommand::poster:
        // The picture again at the poster scale, saved and offered as the screenshots are.
        vf_js_message(save_poster_now().c_str());
        return kHandled;
      case WindowCommand::toggle_help:  // the page gives F1 to the program
      case WindowCommand::cycle_colours:
      case WindowCommand::cycle_colours_back:
      case WindowCommand::autopilot:
      case WindowCommand::pace_slower:
      case WindowCommand::pace_faster:
      case WindowCommand::full_speed:
      case WindowCommand::none:
        break;
    }
    return 0;
  }

  static constexpr int kHandled = 1, kToggleFullscreen = 2;

 private:
  bool stale() const { return screen_generation() != shown_generation_ || !shown_; }

  double frame_ms() const {
    return std::clamp(vf_js_frame_ms(), kShortestFrameMs, kLongestFrameMs);
  }

  // The presses that came in since the last look, each whole or not at all.
  void take(std::deque<std::uint8_t>& typed) {
    for (const std::vector<std::uint8_t>& codes : pending_) {
      if (typed.size() + codes.size() <= kTypeAhead)
        typed.insert(typed.end(), codes.begin(), codes.end());
    }
    pending_.clear();
  }

  void present() {
    const int w = screen_width(), h = screen_height();
    const std::vector<std::uint8_t>& pixels = screen_pixels();
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (pixels.size() < count) return;
    rgba_.resize(count);
    for (std::size_t i = 0; i < count; ++i) rgba_[i] = rgba_of_[pixels[i] & 15];
    vf_js_put_frame(rgba_.front().data(), w, h);
    shown_generation_ = screen_generation();
    shown_ = true;
  }

  void screenshot() {
    std::string name =
        std::string(kPageFolder) + "/" + dated_png_name("vgafractals", std::time(nullptr));
    std::string error;
    if (write_new_screenshot_png(name, screen_pixels(), screen_width(), screen_height(), error))
      report_saved(name.substr(name.rfind('/') + 1), screen_width(), screen_height());
    else
      report_failure("cannot save the screenshot " + name, error);
  }

  // Every file in the page's folder goes to the browser's downloads; the folder is emptied so
  // that a file saved again under the same name is offered again.
  void offer_new_files() {
    DIR* dir = opendir(kPageFolder);
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // A file being written is a hidden .tmp beside its name until it is complete.
      const bool being_written = name.starts_with('.') && name.ends_with(".tmp");
      if (name != "." && name != ".." && !being_written) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = std::string(kPageFolder) + "/" + name;
      struct stat st {};
      if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      vf_js_offer_file(path.c_str(), name.c_str());
      unlink(path.c_str());
    }
  }

  bool mute_;
  std::array<std::uint8_t, 4> rgba_of_[16];
  std::vector<std::array<std::uint8_t, 4>> rgba_;
  std::vector<std::vector<std::uint8_t>> pending_;
  std::uint64_t shown_generation_ = 0;
  bool shown_ = false;
  int calls_to_skip_ = 0;
  double next_turn_ = 0;
};

}  // namespace

std::unique_ptr<Backend> open_page(bool mute) {
  // The program writes its captures under the names the user types, in its working folder.
  mkdir(kPageFolder, 0755);
  if (chdir(kPageFolder) != 0) std::perror("vgafractals: the page's folder");
  return std::make_unique<Page>(mute);
}

void page_ended(int status) {
  vf_js_ended(status);
}

}  // namespace vf

// Called by the page for every keydown: bit 0 set when the key is the program's (the browser's
// own action is then prevented), bit 1 when the page should toggle full screen.
extern "C" EMSCRIPTEN_KEEPALIVE int vf_key_down(const char* key, const char* code, int modifiers) {
  if (!vf::the_page) return 0;
  vf::BrowserKey k{.key = key,
                   .code = code,
                   .ctrl = (modifiers & 1) != 0,
                   .alt = (modifiers & 2) != 0,
                   .altgraph = (modifiers & 4) != 0,
                   .repeat = (modifiers & 8) != 0};
  return vf::the_page->key_down(k);
}
