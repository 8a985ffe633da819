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
#include <optional>
#include <string>
#include <vector>

#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "files/png.h"
#include "frontends/help_card.h"
#include "frontends/key_codes.h"
#include "frontends/layout.h"
#include "frontends/mouse_zoom.h"
#include "frontends/place_title.h"
#include "frontends/shrink.h"
#include "frontends/web/keys.h"
#include "keep/messages.h"
#include "keep/poster.h"
#include "keep/run_history.h"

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

// The frame (the screen, or the screen shrunk to fit), the screen's own size, and the size in
// device pixels the frame is shown at (a whole multiple of the screen's, or the frame's own).
EM_JS(void, vf_js_put_frame,
      (const std::uint8_t* rgba, int width, int height, int screen_w, int screen_h, int shown_w,
       int shown_h),
      {
        Module.vfPutFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, screen_w,
                          screen_h, shown_w, shown_h);
      });

// The place's title and its keys card, as JSON text.
EM_JS(void, vf_js_place, (const char* title, const char* card, int kind), {
  if (Module.vfPlace) Module.vfPlace(UTF8ToString(title), JSON.parse(UTF8ToString(card)), kind);
});

// The program waits at stop `index` of its history, reached by going on (then `script`, its
// recording from the start, names it) or by going back or forward.
EM_JS(void, vf_js_stop, (int index, const char* script, int moved), {
  if (Module.vfStop) Module.vfStop(index, UTF8ToString(script), moved ? true : false);
});

// The zoom box a drag would give, in the screen's pixels; a width below 0 hides it.
EM_JS(void, vf_js_preview, (int left, int top, int right, int bottom), {
  if (Module.vfPreview) Module.vfPreview(left, top, right, bottom);
});

EM_JS(double, vf_js_frame_ms, (), { return Module.vfFrameMs || 1000 / 60; });

// True when a key, click or touch waits for the browser (where the browser can tell).
EM_JS(int, vf_js_input_pending, (), {
  var s = navigator.scheduling;
  return s && s.isInputPending && s.isInputPending() ? 1 : 0;
});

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

// Sleeps until the page asks for the program to start again.
EM_ASYNC_JS(void, vf_js_wait_for_start, (), {
  await new Promise(function(resume) { Module.vfStart = resume; });
  Module.vfState = "running";
  Module.vfStarts = (Module.vfStarts || 0) + 1;
});

namespace vf {
namespace {

// kbhit() calls between two looks at the clock: a drawing loop calls it once per point.
constexpr int kCallsPerClockCheck = 64;
// The time the program draws between two turns of the browser: two frames of a 60 Hz display
// (one of a slower one), so that the screen is shown some 30 times a second. Each turn costs
// the drawing the copy of the screen to the page and the browser's own work: a turn every
// frame made a picture up to a third slower. A key, click or touch that comes in between is
// taken at once where the browser says one waits.
constexpr double kShortestTurnMs = 33, kLongestTurnMs = 50;
// A JSON string's text: quotes, backslashes and control characters escaped.
std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// The keys card as JSON: [[keys, what], ...], a heading with empty keys.
std::string card_json(const Place& place) {
  std::string out = "[";
  for (const HelpLine& line : help_card(place)) {
    if (out.size() > 1) out += ',';
    out += "[" + json_string(line.keys) + "," + json_string(line.what) + "]";
  }
  return out + "]";
}

class Page;
Page* the_page = nullptr;  // the page the browser's key events reach

class Page final : public Backend {
 public:
  explicit Page(bool mute) : mute_(mute) {
    for (int n = 0; n < 16; ++n) {
      const Rgb c = palette_rgb(n);
      rgba_of_[n] = {c.r, c.g, c.b, 255};
      argb_[n] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
    the_page = this;
    set_place(Place{});
    present();
  }
  ~Page() override {
    if (the_page == this) the_page = nullptr;
  }

  // The program has ended: keys pressed since are not the next run's.
  void forget_keys() {
    pending_.clear();
    stop_asked_.reset();
    gestures_ = GestureKeys{};
    mouse_.cancel();
    show_preview();
  }

  void poll(std::deque<std::uint8_t>& typed) override {
    if (--calls_to_skip_ > 0) return;
    calls_to_skip_ = kCallsPerClockCheck;
    if (emscripten_get_now() < next_turn_ && !vf_js_input_pending()) return;
    if (stale()) present();
    vf_js_yield();
    take(typed);
    next_turn_ = emscripten_get_now() + turn_ms();
  }

  void wait(std::deque<std::uint8_t>& typed) override {
    take(typed);
    while (typed.empty()) {
      // The browser's Back or Forward, taken where every earlier key is read.
      if (stop_asked_) {
        const HistoryMove move{.delta = 0, .to = *stop_asked_};
        stop_asked_.reset();
        throw move;
      }
      // Every earlier key is read: the mouse's next keys, from the place the program is at.
      const std::vector<std::uint8_t> keys = gestures_.next(place_, kTypeAhead);
      if (!keys.empty()) {
        typed.insert(typed.end(), keys.begin(), keys.end());
        break;
      }
      if (stale()) present();
      vf_js_sleep_until_key();
      take(typed);
    }
    next_turn_ = emscripten_get_now() + turn_ms();
  }

  void beep() override {
    if (!mute_) vf_js_beep();
  }

  // The polls before the next look at the clock only count down calls_to_skip_.
  long long quiet_polls() const override { return std::max(0, calls_to_skip_ - 1); }
  void skip_polls(long long n) override { calls_to_skip_ -= static_cast<int>(n); }

  void set_place(const Place& place) override {
    place_ = place;
    vf_js_place(window_title(place).c_str(), card_json(place).c_str(),
                static_cast<int>(place.kind));
  }

  // A new stop is an entry of the browser's history (not those a link's own recording passes on
  // its way to the stop it names).
  void at_stop(std::size_t index, std::size_t /*count*/, bool moved) override {
    if (moved)
      vf_js_stop(static_cast<int>(index), "", 1);
    else if (keyboard_script_done())
      vf_js_stop(static_cast<int>(index), history_stop_script(index).c_str(), 0);
  }

  // The browser went back or forward to the entry of stop `index`.
  void go_to_stop(int index) {
    if (index >= 0) stop_asked_ = index;
  }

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
      case WindowCommand::toggle_help:
        return kHandled | kToggleHelp;
      case WindowCommand::history_back:
      case WindowCommand::history_forward:
      case WindowCommand::keep_session:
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

  // The pointer (mouse, finger or pen) over the screen, in the screen's pixels: 0 pressed,
  // 1 moved, 2 released, 3 the press given up (a second finger: a pinch). True when the
  // pointer acts on the picture (the page keeps the browser's own gestures from it).
  bool pointer(int what, int x, int y) {
    switch (what) {
      case 0:
        if (!mouse_.press(place_, x, y)) return false;
        break;
      case 1:
        if (!mouse_.pressed()) return false;
        mouse_.motion(x, y);
        break;
      case 2:
        if (!mouse_.pressed()) return false;
        gestures_.add(mouse_.release(place_, x, y));
        break;
      default:
        mouse_.cancel();
        break;
    }
    show_preview();
    return true;
  }

  // The wheel or a pinch: positive notches zoom in (PgDn), as the wheel turned away.
  void wheel(int notches) {
    Gesture g;
    g.kind = Gesture::Kind::wheel;
    g.notches = notches;
    gestures_.add(g);
  }

  // The canvas's size in device pixels; the screen is shown there at the largest whole factor,
  // or shrunk with the box filter where not even the screen itself fits.
  void set_room(int width, int height) {
    room_w_ = width;
    room_h_ = height;
    shown_ = false;
    present();
  }

  static constexpr int kHandled = 1, kToggleFullscreen = 2, kToggleHelp = 4;

 private:
  bool stale() const { return screen_generation() != shown_generation_ || !shown_; }

  double turn_ms() const { return std::clamp(vf_js_frame_ms(), kShortestTurnMs, kLongestTurnMs); }

  // The presses that came in since the last look, each whole or not at all.
  void take(std::deque<std::uint8_t>& typed) {
    for (const std::vector<std::uint8_t>& codes : pending_) {
      if (typed.size() + codes.size() <= kTypeAhead)
        typed.insert(typed.end(), codes.begin(), codes.end());
    }
    pending_.clear();
  }

  void show_preview() {
    const std::optional<BoxEdges> box = mouse_.preview(place_);
    if (box)
      vf_js_preview(box->lpos, box->tpos, box->rpos, box->bpos);
    else
      vf_js_preview(0, 0, -1, -1);
  }

  void present() {
    const int w = screen_width(), h = screen_height();
    const std::vector<std::uint8_t>& pixels = screen_pixels();
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (pixels.size() < count) return;
    const Area area =
        room_w_ > 0 && room_h_ > 0 ? place_screen(room_w_, room_h_, w, h) : Area{0, 0, w, h};
    if (area.w < w) {
      // Smaller than the screen: each shown pixel the average of those it covers.
      const std::size_t shown = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h);
      shrunk_.resize(shown);
      shrink_box(pixels.data(), w, h, argb_, shrunk_.data(), area.w, area.h, area.w);
      rgba_.resize(shown);
      for (std::size_t i = 0; i < shown; ++i) {
        const std::uint32_t c = shrunk_[i];
        rgba_[i] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                    static_cast<std::uint8_t>(c), 255};
      }
      vf_js_put_frame(rgba_.front().data(), area.w, area.h, w, h, area.w, area.h);
    } else {
      // The browser scales the canvas by the whole factor, pixel for pixel.
      rgba_.resize(count);
      for (std::size_t i = 0; i < count; ++i) rgba_[i] = rgba_of_[pixels[i] & 15];
      vf_js_put_frame(rgba_.front().data(), w, h, w, h, area.w, area.h);
    }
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
  Place place_;
  MouseZoom mouse_;
  GestureKeys gestures_;
  int room_w_ = 0, room_h_ = 0;
  std::optional<long long> stop_asked_;
  std::array<std::uint8_t, 4> rgba_of_[16];
  std::uint32_t argb_[16];
  std::vector<std::uint32_t> shrunk_;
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

void page_wait_for_start() {
  vf_js_wait_for_start();
  if (the_page) the_page->forget_keys();
}

}  // namespace vf

// Called by the page for every keydown: bit 0 set when the key is the program's (the browser's
// own action is then prevented), bit 1 when the page should toggle full screen, bit 2 its keys
// panel.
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

extern "C" EMSCRIPTEN_KEEPALIVE int vf_pointer(int what, int x, int y) {
  return vf::the_page && vf::the_page->pointer(what, x, y) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void vf_wheel(int notches) {
  if (vf::the_page) vf::the_page->wheel(notches);
}

extern "C" EMSCRIPTEN_KEEPALIVE void vf_go_to_stop(int index) {
  if (vf::the_page) vf::the_page->go_to_stop(index);
}

extern "C" EMSCRIPTEN_KEEPALIVE void vf_set_room(int width, int height) {
  if (vf::the_page) vf::the_page->set_room(width, height);
}
