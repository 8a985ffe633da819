// The window back-end: the window's events taken in while the program draws (every few
// milliseconds, from kbhit) or waits for a key (sleeping in the event wait), keys translated to
// the classic codes, the screen presented at the display's rate while it changes.
#include "platform/sdl/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/png.h"
#include "platform/poster.h"
#include "platform/sdl/beep.h"
#include "platform/sdl/extras.h"
#include "platform/sdl/icon.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/present.h"
#include "platform/sdl/title.h"
#include "platform/sdl/x_errors.h"

namespace vf {
namespace {

using Clock = std::chrono::steady_clock;

// While the program draws, kbhit() looks at the window this often: it takes in the events (so
// a key stops a drawing within this time) and presents the screen if a frame period has passed
// and it changed.
constexpr auto kPumpInterval = std::chrono::milliseconds(4);
// kbhit() calls between two looks at the clock: a drawing loop spends at least tens of
// nanoseconds per call, so even then the clock is read every few microseconds.
constexpr int kCallsPerClockCheck = 64;
// The frame period when the display does not tell its refresh rate, and its bounds otherwise.
constexpr int kDefaultRefreshHz = 60;
constexpr auto kShortestFrame = std::chrono::milliseconds(8);
constexpr auto kLongestFrame = std::chrono::milliseconds(33);
// Keys typed ahead of the program are kept up to this many codes, like the small buffer of the
// classic keyboard; further presses are dropped, so that a held key does not pile up work that
// goes on long after it is released.
constexpr std::size_t kTypeAhead = 32;

class Window final : public Backend {
 public:
  explicit Window(const WindowOptions& options) : options_(options), beeper_(options.mute) {}
  ~Window() override;
  bool open(std::string& error);

  void poll(std::deque<std::uint8_t>& typed) override;
  void wait(std::deque<std::uint8_t>& typed) override;
  void beep() override { beeper_.beep(); }
  void set_place(const Place& place) override;
  void show_message(const std::string& text) override;

 private:
  void handle(const SDL_Event& event, std::deque<std::uint8_t>& typed);
  void run(WindowCommand command);
  void present();
  void measure_frame();
  void place_window(const SDL_Rect& usable);
  void mouse(const SDL_Event& event, std::deque<std::uint8_t>& typed);
  void end_of_events(std::deque<std::uint8_t>& typed);
  void type_gesture(std::deque<std::uint8_t>& typed);

  WindowOptions options_;
  Beeper beeper_;
  KeyTranslator keys_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  WindowExtras extras_;
  std::deque<Gesture> gestures_;  // the mouse's, still to become keys
  bool fullscreen_ = false;
  Clock::duration frame_ = std::chrono::milliseconds(1000 / kDefaultRefreshHz);
  int calls_to_skip_ = 0;
  Clock::time_point next_pump_{};
  Clock::time_point next_present_{};
};

Window::~Window() {
  presenter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  beeper_.close();
  SDL_Quit();
}

bool Window::open(std::string& error) {
  const int w = screen_width(), h = screen_height();
  SDL_Rect usable{0, 0, w, h};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, w, h};
  const Size size = initial_window_size(options_.scale, usable.w, usable.h, w, h);
  if (options_.scale > 0 && size.w != w * options_.scale) {
    std::fprintf(
        stderr,
        "vgafractals: --scale %d does not fit the display (%d x %d); the window opens at %d x %d\n",
        options_.scale, usable.w, usable.h, size.w, size.h);
  }
  fullscreen_ = options_.fullscreen;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("vgafractals", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, flags);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  presenter_ = std::make_unique<Presenter>(renderer_);
  SDL_SetWindowMinimumSize(window_, 64, 48);
  set_title(window_, extras_.title());
  std::vector<std::uint32_t> icon = icon_pixels();
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          icon.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }
  if (!fullscreen_) place_window(usable);
  measure_frame();
  SDL_StartTextInput();
  present();
  return true;
}

// Keeps the frame the window manager put around the window (its title bar above all) on the
// display: the window shrinks to the largest whole factor that fits with it, and is centred with
// it in the usable area.
void Window::place_window(const SDL_Rect& usable) {
  int top = 0, left = 0, bottom = 0, right = 0;
  // The frame's size is known once the window manager has framed the window.
  for (int i = 0; i < 20 && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0;
       ++i)
    SDL_Delay(5);
  if (top + left + bottom + right == 0) return;
  const Size size = initial_window_size(options_.scale, usable.w - left - right,
                                        usable.h - top - bottom, screen_width(), screen_height());
  SDL_SetWindowSize(window_, size.w, size.h);
  SDL_SetWindowPosition(window_, usable.x + left + (usable.w - left - right - size.w) / 2,
                        usable.y + top + (usable.h - top - bottom - size.h) / 2);
}

void Window::set_place(const Place& place) {
  if (extras_.set_place(place)) set_title(window_, extras_.title());
  presenter_->mark_stale();  // the help card follows the place
}

void Window::show_message(const std::string& text) {
  extras_.show_message(text, Clock::now());
  presenter_->mark_stale();
}

void Window::measure_frame() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  int hz = kDefaultRefreshHz;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hz;
  frame_ = std::clamp<Clock::duration>(period, kShortestFrame, kLongestFrame);
}

void Window::poll(std::deque<std::uint8_t>& typed) {
  // Reading the clock costs several times what a kbhit() otherwise does, and drawing loops
  // call it once per point: look at the clock only every few calls.
  if (--calls_to_skip_ > 0) return;
  calls_to_skip_ = kCallsPerClockCheck;
  const auto now = Clock::now();
  if (now < next_pump_) return;
  next_pump_ = now + kPumpInterval;
  if (extras_.expire(now)) presenter_->mark_stale();
  const std::size_t waiting = typed.size();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event, typed);
  end_of_events(typed);
  type_gesture(typed);
  if (typed.size() != waiting) {
    // A key came: whatever the program does about it is shown at the next kbhit, not a
    // frame later.
    next_pump_ = next_present_ = now;
    calls_to_skip_ = 0;
  } else if (now >= next_present_ && presenter_->stale()) {
    present();
  }
}

void Window::wait(std::deque<std::uint8_t>& typed) {
  type_gesture(typed);
  if (presenter_->stale()) present();
  while (typed.empty()) {
    SDL_Event event;
    // A message ends by itself: the wait ends then, to draw the window without it.
    int timeout = -1;
    if (const auto end = extras_.deadline()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end - Clock::now()).count();
      timeout = static_cast<int>(std::clamp<long long>(left, 0, 60000));
    }
    if (SDL_WaitEventTimeout(&event, timeout) == 0) {
      if (extras_.expire(Clock::now()))
        present();
      else if (timeout < 0)
        SDL_Delay(10);  // the event queue failed; do not spin on it
      continue;
    }
    handle(event, typed);
    while (SDL_PollEvent(&event)) handle(event, typed);
    end_of_events(typed);
    if (presenter_->stale()) present();
  }
  next_pump_ = Clock::now() + kPumpInterval;
}

void Window::handle(const SDL_Event& event, std::deque<std::uint8_t>& typed) {
  const auto type_ahead = [&typed](const std::vector<std::uint8_t>& codes) {
    if (typed.size() + codes.size() <= kTypeAhead)
      typed.insert(typed.end(), codes.begin(), codes.end());
  };
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramEnd{0};
      if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) measure_frame();
      // Exposed, resized, moved to another display: the window is drawn again.
      presenter_->mark_stale();
      break;
    case SDL_KEYDOWN: {
      const KeyDown down =
          keys_.key_down(event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0);
      type_ahead(down.codes);
      run(down.command);
      break;
    }
    case SDL_TEXTINPUT:
      type_ahead(keys_.text(event.text.text));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      mouse(event, typed);
      break;
    default:
      break;
  }
}

void Window::end_of_events(std::deque<std::uint8_t>& typed) {
  const std::vector<std::uint8_t> codes = keys_.end_of_events();
  if (!codes.empty() && typed.size() + codes.size() <= kTypeAhead)
    typed.insert(typed.end(), codes.begin(), codes.end());
}

void Window::mouse(const SDL_Event& event, std::deque<std::uint8_t>& typed) {
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  Gesture gesture;
  if (extras_.mouse(event, window_w, window_h, presenter_->output_w(), presenter_->output_h(),
                    presenter_->area(), screen_width(), screen_height(), gesture)) {
    presenter_->mark_stale();
  }
  if (gesture.kind != Gesture::Kind::none) gestures_.push_back(gesture);
  type_gesture(typed);
}

// The mouse types keys; a gesture becomes keys only when the program has read every key before
// it, since what they do depends on where the last key left the zoom box.
void Window::type_gesture(std::deque<std::uint8_t>& typed) {
  while (typed.empty() && !gestures_.empty()) {
    const std::vector<std::uint8_t> keys = gesture_keys(current_place(), gestures_.front());
    gestures_.pop_front();
    typed.insert(typed.end(), keys.begin(), keys.end());
  }
}

void Window::run(WindowCommand command) {
  switch (command) {
    case WindowCommand::none:
      break;
    case WindowCommand::toggle_help:
      extras_.toggle_help();
      presenter_->mark_stale();
      break;
    case WindowCommand::toggle_fullscreen:
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      presenter_->mark_stale();
      break;
    case WindowCommand::screenshot: {
      std::string name = dated_png_name("vgafractals", std::time(nullptr));
      std::string error;
      if (write_new_screenshot_png(name, screen_pixels(), screen_width(), screen_height(), error))
        report_saved(name, screen_width(), screen_height());
      else
        report_failure("cannot save the screenshot " + name, error);
      break;
    }
    case WindowCommand::poster: {
      // The picture again at the poster scale; the message over the picture says where it went
      // (the title keeps saying where the program is).
      save_poster_now();
      break;
    }
  }
}

void Window::present() {
  // Frames are due a frame period after the last one began, so that drawing at the display's
  // rate does not drift by the time presenting takes.
  next_present_ = Clock::now() + frame_;
  presenter_->present([this](int output_w, int output_h, const Area& area) {
    extras_.draw(renderer_, output_w, output_h, area, screen_width(), screen_height());
  });
}

}  // namespace

std::unique_ptr<Backend> open_window(const WindowOptions& options, std::string& error) {
  // Ctrl+C and kill end the program as signals do, not as a closed window: SDL would otherwise
  // turn them into a quit event that only the next kbhit or key read sees.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ignore_events_sent_to_gone_windows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  auto window = std::make_unique<Window>(options);
  if (!window->open(error)) return nullptr;
  return window;
}

}  // namespace vf
