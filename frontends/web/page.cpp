#include "frontends/web/page.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "files/png.h"
#include "frontends/autorun.h"
#include "frontends/box_overlay.h"
#include "frontends/colour_cycle.h"
#include "frontends/help_card.h"
#include "frontends/key_codes.h"
#include "frontends/layout.h"
#include "frontends/mouse_zoom.h"
#include "frontends/pace.h"
#include "frontends/place_title.h"
#include "frontends/shrink.h"
#include "frontends/web/keys.h"
#include "keep/messages.h"
#include "keep/poster.h"
#include "keep/run_history.h"
#include "keep/session.h"

// The page's side (page.js) keeps the canvas, the key listener and the downloads in `Module`.
// These calls reach it.

// Lets the browser run (render, take keys) and comes back at once, without the few
// milliseconds' delay a timer would add. One channel serves every yield: a new one each time
// would leave the garbage collector its ports to collect.
EM_ASYNC_JS(void, vf_js_yield, (), {
  var channel = Module.vfYieldChannel;
  if (!channel) {
    channel = Module.vfYieldChannel = new MessageChannel();
    channel.port1.onmessage = function() {
      var resume = Module.vfYieldResume;
      Module.vfYieldResume = null;
      if (resume) resume();
    };
  }
  await new Promise(function(resume) {
    Module.vfYieldResume = resume;
    channel.port2.postMessage(0);
  });
});

// Sleeps until the page hands over a key (or a page command that needs the program's turn), or
// for `ms` milliseconds when that is not below 0 (--auto types when the wait has lasted).
// Module.vfWaits counts the program's key waits, and vfWaitStart is when the last one began:
// `again` is a further sleep of the same wait.
EM_ASYNC_JS(void, vf_js_sleep_until_key, (double ms, int again), {
  Module.vfState = "waiting";
  if (!again) {
    Module.vfWaits = (Module.vfWaits || 0) + 1;
    Module.vfWaitStart = performance.now();
  }
  if (Module.vfShowPlace) Module.vfShowPlace();
  await new Promise(function(resume) {
    Module.vfWake = resume;
    if (ms >= 0) setTimeout(resume, ms);
  });
  Module.vfState = "running";
});

// A paced drawing is ahead of its pace: it sleeps `ms` milliseconds, or until a key or a page
// command comes (which it then takes at once, as at full speed).
EM_ASYNC_JS(void, vf_js_pause, (double ms), {
  Module.vfPauses = (Module.vfPauses || 0) + 1;
  await new Promise(function(resume) {
    Module.vfWake = resume;
    setTimeout(resume, ms);
  });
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
  if (Module.vfPlace) Module.vfPlace(UTF8ToString(title), UTF8ToString(card), kind);
});

// The program waits at stop `index` of its history, reached by going on (then `script`, its
// recording from the start, names it) or by going back or forward.
EM_JS(void, vf_js_stop, (int index, const char* script, int moved), {
  if (Module.vfStop) Module.vfStop(index, UTF8ToString(script), moved ? true : false);
});

// Colour cycling runs (the page then asks for a step every frame) or stops.
EM_JS(void, vf_js_cycling, (int on), { Module.vfCycling = !!on; });

// The overlay over the screen, `width` x `height` device pixels as the screen is shown: `count`
// rectangles filled in order, five numbers each (0 dark or 1 light, x, y, width, height).
EM_JS(void, vf_js_overlay, (const int* rects, int count, int width, int height), {
  if (Module.vfOverlay)
    Module.vfOverlay(HEAP32.slice(rects >> 2, (rects >> 2) + 5 * count), width, height);
});

EM_JS(double, vf_js_frame_ms, (), { return Module.vfFrameMs || 1000 / 60; });

// True once every worker of the threaded build has loaded (never in the one-thread build).
EM_JS(int, vf_js_workers_loaded, (), { return Module.vfWorkersLoaded ? 1 : 0; });
EM_JS(void, vf_js_workers_started, (), { Module.vfWorkersStarted = true; });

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

// kbhit() calls between two looks at the clock: a drawing loop calls it once per point. At full
// speed no key can come between two turns of the browser (its events reach the program only
// there), so the calls between looks grow while the looks come sooner than a millisecond apart
// and shrink when they are further apart than four: the explorers then put the pixels the pool
// has computed a block at a time (what quiet_polls() allows), instead of asking one by one. At
// the most, some 20 ms of pixels put one by one.
constexpr int kCallsPerClockCheck = 64;
constexpr int kMostCallsPerLook = 1 << 16;
constexpr double kSoonestLookMs = 1, kLatestLookMs = 4;
// The time the program draws between two turns of the browser: two frames of a 60 Hz display
// (one of a slower one), so that the screen is shown some 30 times a second. Each turn costs
// the drawing the copy of the screen to the page and the browser's own work: a turn every
// frame made a picture up to a third slower. A key, click or touch that comes in between is
// taken at once where the browser says one waits.
constexpr double kShortestTurnMs = 33, kLongestTurnMs = 50;
// With the explorers' threads, a drawing at full speed may begin with polls known to be quiet for
// as long as its slowest points would fill the page's longest turn on all the threads (no key can
// come before the page's next turn, and the page takes none while the polls are skipped): a
// drawing that would end within its first turn anyway is then drawn at once, on all the threads,
// instead of in blocks handed over between them. The slowest point of a drawing that skips polls
// (a cosh explorer's pixel at its 32-iteration limit, with the portable real functions) takes
// about 8 us on one of the page's threads here.
constexpr double kSlowestPollUs = 8;
// A paced drawing looks at the clock about this often a second (the display's rate): between two
// looks it draws at full speed, at a look it sleeps until its points are due.
constexpr long long kPacedLooksPerSecond = 60;
using SteadyClock = std::chrono::steady_clock;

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

// The keys card as JSON: [[keys, what], ...], a heading with empty keys. The window's card, less
// its autopilot, with the page's own keys for the pace, which browsers keep F5 and F6 from, and
// the window's keys under the name of what has them here.
std::string card_json(const Place& place) {
  std::string out = "[";
  for (HelpLine line : help_card(place)) {
    if (line.keys == "F4") continue;
    if (line.keys.empty() && line.what == "Window") line.what = "Page";
    if (line.keys == "F5 / F6 / F7") line.what += " (also Alt+- / = / 0)";
    if (out.size() > 1) out += ',';
    out += "[" + json_string(line.keys) + "," + json_string(line.what) + "]";
  }
  return out + "]";
}

class Page;
Page* the_page = nullptr;  // the page the browser's key events reach

class Page final : public Backend {
 public:
  explicit Page(const PageStart& start)
      : mute_(start.mute),
        pace_(start.pace),
        auto_seconds_(start.auto_seconds),
        workers_loaded_(start.workers_loaded) {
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
    show_overlay();
  }

  void poll(std::deque<std::uint8_t>& typed) override {
    --quiet_at_start_;
    if (--calls_to_skip_ > 0) return;
    const long long points = calls_per_look_;
    if (keep_pace(points)) take(typed);
    const double now = emscripten_get_now();
    fit_looks(now - last_look_ms_);
    last_look_ms_ = now;
    calls_to_skip_ = calls_per_look_ = look_every();
    if (now < next_turn_ && !vf_js_input_pending()) return;
    quiet_at_start_ = 0;  // keys may come in the turn
    if (stale()) present();
    vf_js_yield();
    take(typed);
    last_look_ms_ = emscripten_get_now();
    next_turn_ = last_look_ms_ + turn_ms();
  }

  void wait(std::deque<std::uint8_t>& typed) override {
    take(typed);
    const SteadyClock::time_point began = SteadyClock::now();
    bool slept = false;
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
      // --auto: the show goes on by itself once the wait has lasted its seconds.
      double sleep_ms = -1;
      if (const auto due = auto_key_due(place_, auto_seconds_, began)) {
        const SteadyClock::duration left = *due - SteadyClock::now();
        if (left <= SteadyClock::duration::zero()) {
          typed.push_back(*auto_key(place_));
          break;
        }
        sleep_ms = std::chrono::duration<double, std::milli>(left).count() + 1;
      }
      // The workers have all loaded (the page wakes the wait when they have): their use begins
      // here, where no drawing waits for them.
      if (workers_loaded_ && vf_js_workers_loaded()) {
        std::function<void()> begin = std::move(workers_loaded_);
        workers_loaded_ = nullptr;
        begin();
        workers_started_ = true;
        vf_js_workers_started();
        continue;
      }
      if (stale()) present();
      vf_js_sleep_until_key(sleep_ms, slept ? 1 : 0);
      slept = true;
      take(typed);
    }
    last_look_ms_ = emscripten_get_now();
    next_turn_ = last_look_ms_ + turn_ms();
    // Each drawing begins with looks as often as its pixels one by one need them.
    full_speed_calls_ = kCallsPerClockCheck;
    calls_to_skip_ = std::min(calls_to_skip_, full_speed_calls_);
    // A paced drawing keeps to its pace from its first point.
    schedule_.restart(SteadyClock::now());
    if (schedule_.pace() > kFullSpeed) calls_to_skip_ = calls_per_look_ = 1;
    quiet_at_start_ = schedule_.pace() > kFullSpeed || !workers_started_ ? 0 : quiet_turn();
  }

  void beep() override {
    if (!mute_) vf_js_beep();
  }

  // The polls before the next look at the clock only count down calls_to_skip_ (and those a
  // drawing begins with, quiet_at_start_).
  long long quiet_polls() const override {
    return std::max<long long>({0, calls_to_skip_ - 1, quiet_at_start_ - 1});
  }
  void skip_polls(long long n) override {
    calls_to_skip_ = static_cast<int>(std::max<long long>(calls_to_skip_ - n, -1));
    quiet_at_start_ -= n;
  }

  void set_place(const Place& place) override {
    place_ = place;
    vf_js_place(window_title(place).c_str(), card_json(place).c_str(),
                static_cast<int>(place.kind));
    show_overlay();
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
      case WindowCommand::cycle_colours:
      case WindowCommand::cycle_colours_back:
        cycle_.toggle(down.command == WindowCommand::cycle_colours_back);
        vf_js_cycling(cycle_.running());
        if (!cycle_.running()) cycle_.stop();
        shown_ = false;
        present();
        return kHandled;
      case WindowCommand::keep_session:
        // The recording so far, offered as a download as every file the program writes.
        keep_session_now();
        return kHandled;
      case WindowCommand::pace_slower:
      case WindowCommand::pace_faster:
      case WindowCommand::full_speed:
        pace_ = down.command == WindowCommand::pace_slower   ? slower_pace(pace_)
                : down.command == WindowCommand::pace_faster ? faster_pace(pace_)
                                                             : kFullSpeed;
        vf_js_message(pace_message(pace_).c_str());
        return kHandled;
      case WindowCommand::autopilot:
        vf_js_message("The autopilot (F4) runs in the window only");
        return kHandled;
      case WindowCommand::history_back:
      case WindowCommand::history_forward:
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
    show_overlay();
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

  // A display frame while the colours turn: one step.
  void cycle_frame() {
    if (!cycle_.running()) return;
    cycle_.step();
    shown_ = false;
    present();
  }

  // The page's button: --auto's seconds from now on (< 0: off), also in the wait going on.
  void set_auto(int seconds) { auto_seconds_ = seconds; }
  int auto_seconds() const { return auto_seconds_; }

  static constexpr int kHandled = 1, kToggleFullscreen = 2, kToggleHelp = 4;

 private:
  bool stale() const { return screen_generation() != shown_generation_ || !shown_; }

  double turn_ms() const { return std::clamp(vf_js_frame_ms(), kShortestTurnMs, kLongestTurnMs); }

  // The polls of the longest turn at the slowest points, on every thread.
  long long quiet_turn() const {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<long long>(threads * kLongestTurnMs * 1000 / kSlowestPollUs);
  }

  // The calls to kbhit until the next look at the clock: at a pace, about a display frame's
  // points (at least one).
  int look_every() const {
    if (pace_ <= kFullSpeed) return full_speed_calls_;
    return static_cast<int>(std::max(1LL, pace_ / kPacedLooksPerSecond));
  }

  // The full-speed calls between looks, after a look `ms` after the last one.
  void fit_looks(double ms) {
    if (ms < kSoonestLookMs)
      full_speed_calls_ = std::min(2 * full_speed_calls_, kMostCallsPerLook);
    else if (ms > kLatestLookMs)
      full_speed_calls_ = std::max(full_speed_calls_ / 2, kCallsPerClockCheck);
  }

  // The pace at a look, `points` after the last one: a drawing ahead of it sleeps until they are
  // due, or until a key comes. True when it slept (the keys that came are then taken).
  bool keep_pace(long long points) {
    if (pace_ <= kFullSpeed && schedule_.pace() <= kFullSpeed) return false;
    const SteadyClock::time_point now = SteadyClock::now();
    if (pace_ != schedule_.pace()) {
      schedule_.set(pace_, now);
      return false;
    }
    const std::optional<SteadyClock::time_point> due = schedule_.after(points, now);
    if (!due) return false;
    if (stale()) present();
    vf_js_pause(std::chrono::duration<double, std::milli>(*due - now).count());
    next_turn_ = emscripten_get_now() + turn_ms();
    return true;
  }

  // The presses that came in since the last look, each whole or not at all.
  void take(std::deque<std::uint8_t>& typed) {
    for (const std::vector<std::uint8_t>& codes : pending_) {
      if (typed.size() + codes.size() <= kTypeAhead)
        typed.insert(typed.end(), codes.begin(), codes.end());
    }
    pending_.clear();
  }

  // The overlay as the window draws it: the screen's zoom box, then the box a drag would give,
  // each light edged in dark, in the device pixels the screen is shown at.
  void show_overlay() {
    overlay_.clear();
    const Area shown{0, 0, shown_w_, shown_h_};
    const auto add = [&](const ScreenBox& box) {
      const BoxOverlay lines = box_overlay(box, screen_width(), screen_height(), shown);
      for (const auto& [light, rects] : {std::pair{0, &lines.dark}, std::pair{1, &lines.light}})
        for (const Area& r : *rects) overlay_.insert(overlay_.end(), {light, r.x, r.y, r.w, r.h});
    };
    if (const std::optional<ScreenBox> box = box_on_screen(place_)) add(*box);
    if (const std::optional<BoxEdges> box = mouse_.preview(place_)) add({*box, 1});
    vf_js_overlay(overlay_.data(), static_cast<int>(overlay_.size() / 5), shown_w_, shown_h_);
  }

  void present() {
    const int w = screen_width(), h = screen_height();
    const std::vector<std::uint8_t>& pixels = screen_pixels();
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (pixels.size() < count) return;
    // The colours shown: the standard ones, or turned by colour cycling.
    const std::array<std::uint32_t, 16> palette = cycle_.palette();
    for (std::size_t n = 0; n < 16; ++n) {
      const std::uint32_t c = palette[n];
      rgba_of_[n] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                     static_cast<std::uint8_t>(c), 255};
      argb_[n] = 0xFF000000u | c;
    }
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
    shown_w_ = area.w;
    shown_h_ = area.h;
    show_overlay();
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
  long long pace_;                        // points a second, 0 full speed: F5, F6 and F7 change it
  int auto_seconds_;                      // --auto, < 0 off
  std::function<void()> workers_loaded_;  // not yet called
  bool workers_started_ = false;          // the explorers' threads run
  long long quiet_at_start_ = 0;          // the quiet polls left of those a drawing began with
  PaceSchedule schedule_;
  int calls_per_look_ = 1;  // kbhit calls between the last two looks at the clock
  Place place_;
  MouseZoom mouse_;
  ColourCycle cycle_;  // F3: only the colours shown turn, never the screen's numbers
  GestureKeys gestures_;
  int room_w_ = 0, room_h_ = 0;
  std::optional<long long> stop_asked_;
  std::array<std::uint8_t, 4> rgba_of_[16];
  std::uint32_t argb_[16];
  std::vector<std::uint32_t> shrunk_;
  std::vector<std::array<std::uint8_t, 4>> rgba_;
  std::vector<std::vector<std::uint8_t>> pending_;
  std::vector<int> overlay_;
  int shown_w_ = 0, shown_h_ = 0;  // the screen's size as shown, in device pixels
  std::uint64_t shown_generation_ = 0;
  bool shown_ = false;
  int calls_to_skip_ = 0;
  int full_speed_calls_ = kCallsPerClockCheck;  // kbhit calls between looks at full speed
  double last_look_ms_ = 0;
  double next_turn_ = 0;
};

}  // namespace

std::unique_ptr<Backend> open_page(const PageStart& start) {
  // The program writes its captures under the names the user types, in its working folder.
  mkdir(kPageFolder, 0755);
  if (chdir(kPageFolder) != 0) std::perror("vgafractals: the page's folder");
  return std::make_unique<Page>(start);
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
                   .repeat = (modifiers & 8) != 0,
                   .shift = (modifiers & 16) != 0};
  return vf::the_page->key_down(k);
}

extern "C" EMSCRIPTEN_KEEPALIVE int vf_pointer(int what, int x, int y) {
  return vf::the_page && vf::the_page->pointer(what, x, y) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void vf_wheel(int notches) {
  if (vf::the_page) vf::the_page->wheel(notches);
}

extern "C" EMSCRIPTEN_KEEPALIVE void vf_cycle_frame() {
  if (vf::the_page) vf::the_page->cycle_frame();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vf_go_to_stop(int index) {
  if (vf::the_page) vf::the_page->go_to_stop(index);
}

// The page's show-by-itself button: --auto's seconds (< 0 off); the seconds in force.
extern "C" EMSCRIPTEN_KEEPALIVE int vf_set_auto(int seconds) {
  if (!vf::the_page) return -1;
  vf::the_page->set_auto(seconds);
  return vf::the_page->auto_seconds();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vf_set_room(int width, int height) {
  if (vf::the_page) vf::the_page->set_room(width, height);
}
