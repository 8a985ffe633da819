// The window back-end. The program runs on a thread of its own (run); this thread, the main one,
// takes in the window's events and presents the screen at the display's rate, so presenting never
// holds the drawing back. The two meet only through the handovers: copies of the page one way,
// key presses and the window's closing the other (frontends/sdl/handover.h).
//
// Main thread: serve() waits for events (sleeping when nothing is due), handle() acts on each,
// present() draws the latest copy of the screen scaled into the window and shows it.
// Program thread: poll() and wait(), from kbhit and the blocking reads, take the keys and hand
// over the page once a frame (shortly before the main thread presents) and before every wait for
// a key. Every call the program makes on the back-end comes on this thread (beep, for one): what
// it asks of the window goes to the main thread through the handovers or an atomic, followed by
// wake_main().
#include "frontends/sdl/window.h"

#include <SDL2/SDL.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <thread>

#include "dos/backend.h"
#include "dos/end_request.h"
#include "dos/graphics.h"
#include "dos/place.h"
#include "files/png.h"
#include "frontends/autopilot.h"
#include "frontends/autorun.h"
#include "frontends/box_overlay.h"
#include "frontends/colour_cycle.h"
#include "frontends/layout.h"
#include "frontends/pace.h"
#include "frontends/sdl/beep.h"
#include "frontends/sdl/extras.h"
#include "frontends/sdl/handover.h"
#include "frontends/sdl/keymap.h"
#include "frontends/sdl/poll_pace.h"
#include "frontends/sdl/present.h"
#include "frontends/sdl/renderer.h"
#include "frontends/sdl/session_bus.h"
#include "frontends/sdl/title.h"
#include "frontends/sdl/window_news.h"
#include "frontends/sdl/x_errors.h"
#include "frontends/video.h"
#include "keep/messages.h"
#include "keep/poster.h"
#include "keep/session.h"

namespace vf {
namespace {

using Clock = std::chrono::steady_clock;

// While the program draws, its kbhit() hands a copy of the page over this long before the main
// thread presents the next frame (a frame shows the screen as it was about this long before),
// once the main thread has taken the last copy, and never sooner than this after the last copy.
constexpr auto kHandoverInterval = std::chrono::milliseconds(4);
// At most this much time drawing for the time of one copy.
constexpr int kDrawingPerCopy = 20;
// kbhit() calls before the first look at the keys and the clock, and after every wait for a key:
// the count then follows the time the calls take (frontends/sdl/poll_pace.h).
constexpr int kCallsBeforeFirstLook = 64;
// The frame period when the display does not tell its refresh rate, and its bounds otherwise.
constexpr int kDefaultRefreshHz = 60;
constexpr auto kShortestFrame = std::chrono::milliseconds(8);
constexpr auto kLongestFrame = std::chrono::milliseconds(33);
// The first frame waits for the program's first copy of the page (the menu, as a rule, some
// milliseconds after the start) rather than show the empty page first and the menu a frame
// later; it waits at most this long.
constexpr auto kFirstFrameWait = std::chrono::milliseconds(100);
// The longest sleep of the event wait with nothing due (milliseconds).
constexpr int kLongestWait = 250;
// A paced drawing sleeps in steps of at most this long, looking for keys between them.
constexpr auto kPaceStep = std::chrono::milliseconds(1);
// The autopilot lets a finished picture be seen this long (or --auto's seconds) before it types.
constexpr auto kAutopilotPause = std::chrono::seconds(1);

// SDL's video drivers that open no window anyone can see. SDL falls back to them when there is
// no display, and the program would then wait for keys that nobody can type.
std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

bool shows_nothing(const char* driver) {
  for (const char* blind : {"offscreen", "dummy", "evdev"}) {
    if (driver && std::strcmp(driver, blind) == 0) return true;
  }
  return false;
}

class Window final : public Backend {
 public:
  explicit Window(const WindowOptions& options)
      : options_(options),
        pace_(options.pace),
        beeper_(options.mute),
        autopilot_(options.autopilot_seed),
        autopilot_on_(options.autopilot) {}
  ~Window() override;
  bool open(std::string& error);

  // The program thread's side.
  void poll(std::deque<std::uint8_t>& typed) override;
  void wait(std::deque<std::uint8_t>& typed) override;
  void beep() override;
  void set_place(const Place& place) override;
  void show_message(const std::string& text) override;
  // The polls before the next look at the keys and the clock only count down calls_to_skip_.
  long long quiet_polls() const override { return std::max(0, calls_to_skip_ - 1); }
  void skip_polls(long long n) override { calls_to_skip_ -= static_cast<int>(n); }

  // The main thread's side.
  void run(const std::function<void()>& program) override;

 private:
  // Program thread.
  void hand_over(bool prompt);
  bool keep_pace(Clock::time_point& now);
  void wake_main();
  // Program thread: `task` is done on the main thread, soon (what the program asks of the window).
  void on_main(std::function<void()> task);
  // Main thread.
  void serve();
  void handle(const SDL_Event& event);
  void close_window();
  void obey(WindowCommand command);
  void take_frame();
  void present();
  void measure_frame();
  void place_window(const SDL_Rect& usable);
  void set_icon(std::vector<std::uint32_t> pixels);
  void take_news();
  void mouse(const SDL_Event& event);
  void type_mouse_keys();
  void type_automatic_keys();
  void change_pace(WindowCommand command);
  void add_video_frames(Clock::time_point now);

  WindowOptions options_;
  int width_ = 0, height_ = 0;  // the screen's size, fixed while the window is open

  // Shared by the two threads.
  FrameHandover frames_;
  KeyHandover keys_;
  WindowNews news_;                      // places and messages, and when the program waits
  std::atomic<bool> mouse_keys_{false};  // the mouse has keys to type: wake the main thread
  std::atomic<int> beeps_{0};            // bells the main thread has still to sound
  std::atomic<bool> program_ended_{false};
  std::atomic<bool> wake_sent_{false};  // a wake-up event is on its way to the main thread
  // When the main thread wants the next copy of the page (a time of Clock): shortly before it
  // presents. While the program draws it hands over no copy before then, so that it copies the
  // page once a frame, not several times for every frame shown.
  std::atomic<Clock::rep> copy_wanted_at_{0};
  std::atomic<long long> pace_;  // points a second; F5, F6 and F7 change it
  std::mutex main_tasks_lock_;
  std::vector<std::function<void()>> main_tasks_;  // on_main's, not yet done
  Uint32 wake_event_ = 0;                          // SDL's event type of the wake-ups

  // Program thread: kept off the cache lines that the main thread writes, since every kbhit
  // writes here.
  alignas(64) int calls_to_skip_ = kCallsBeforeFirstLook;
  int calls_per_look_ = kCallsBeforeFirstLook;  // the calls between the last two looks
  Clock::time_point last_look_ = Clock::now();
  bool answering_ = false;  // keys were taken since the last copy
  Clock::time_point next_handover_{};
  std::uint64_t handed_generation_ = 0;
  PaceSchedule schedule_;
  bool fine_sleep_ = false;  // the thread's timer slack is set for short, accurate sleeps

  // Main thread.
  alignas(64) Beeper beeper_;
  KeyTranslator translator_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::vector<std::uint8_t> frame_pixels_;  // the latest copy of the screen taken
  std::optional<ScreenBox> frame_box_;      // the zoom box on it
  bool frame_changed_ = true;               // not yet loaded into the presenter
  bool redraw_ = true;                      // the window must be drawn again
  bool fullscreen_ = false;
  Clock::duration frame_ = std::chrono::milliseconds(1000 / kDefaultRefreshHz);
  Clock::time_point next_present_{};
  WindowExtras extras_;
  Area shown_;  // where the last frame showed the screen, in an output of output_w_ x output_h_
  int output_w_ = 0, output_h_ = 0;
  GestureKeys gestures_;             // the mouse's, still to become keys
  std::uint64_t typed_in_wait_ = 0;  // the program's wait in which mouse keys were last typed
  bool foreign_ = false;             // drawing in a window the program did not make
  ColourCycle cycle_;
  Autopilot autopilot_;
  bool autopilot_on_;
  std::deque<std::uint8_t> autopilot_codes_;  // the autopilot's keys, still to type
  std::uint64_t watched_wait_ = 0;            // the program's wait that wait_began_ is the start of
  Clock::time_point wait_began_{};
  std::optional<Clock::time_point> automatic_due_;  // when --auto or the autopilot types next
  // The video: when it began, the frames added, the picture on view since the last present.
  Clock::time_point video_start_{};
  long long video_frames_ = 0;
  std::shared_ptr<const VideoFrame> on_view_;
  bool view_changed_ = true;
};

Window::~Window() {
  set_end_listener(nullptr);
  presenter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  beeper_.close();
  SDL_Quit();
}

bool Window::open(std::string& error) {
  width_ = screen_width();
  height_ = screen_height();
  // The program has not started: the page is still this thread's to read.
  frame_pixels_ = screen_pixels();
  handed_generation_ = screen_generation();
  SDL_Rect usable{0, 0, width_, height_};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, width_, height_};
  const Size size = initial_window_size(options_.scale, usable.w, usable.h, width_, height_);
  if (options_.scale > 0 && size.w != width_ * options_.scale) {
    std::fprintf(stderr,
                 "vgafractals: --scale %d does not fit the display (%d x %d); the window opens at "
                 "%d x %d\n",
                 options_.scale, usable.w, usable.h, size.w, size.h);
  }
  foreign_ = options_.window_id != 0;
  if (foreign_ && !x_window_exists(options_.window_id)) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", options_.window_id);
    error = std::string("there is no window ") + id + " to draw in";
    return false;
  }
  if (foreign_) {
    // A screensaver's window: drawn into as it is, with no title, icon or size of ours. SDL's
    // software renderer draws into any window; OpenGL would need one made for it.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    window_ = SDL_CreateWindowFrom(
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(options_.window_id)));
  } else {
    fullscreen_ = options_.fullscreen;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("vgafractals", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.w, size.h, flags);
  }
  if (window_) renderer_ = create_renderer(window_);
  wake_event_ = SDL_RegisterEvents(1);
  if (!renderer_ || wake_event_ == static_cast<Uint32>(-1)) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  presenter_ = std::make_unique<Presenter>(renderer_);
  if (!foreign_) {
    SDL_SetWindowMinimumSize(window_, 64, 48);
    set_title(window_, extras_.title());
    if (options_.icon_pixels) set_icon(options_.icon_pixels());
    if (!fullscreen_) place_window(usable);
  }
  measure_frame();
  SDL_StartTextInput();
  // A signal ends the program as closing the window does: a wait for a key ends at once.
  set_end_listener([this] { keys_.close(); });
  return true;  // the window is drawn at the first frame, once the program runs
}

// Keeps the frame the window manager put around the window (its title bar above all) on the
// display: the window shrinks to the largest whole factor that fits with it, and is centred with
// it in the usable area.
void Window::set_icon(std::vector<std::uint32_t> pixels) {
  if (pixels.size() != std::size_t{kWindowIconSize} * kWindowIconSize) return;
  if (SDL_Surface* surface =
          SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWindowIconSize, kWindowIconSize, 32,
                                             kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }
}

void Window::place_window(const SDL_Rect& usable) {
  int top = 0, left = 0, bottom = 0, right = 0;
  // The frame's size is known once the window manager has framed the window.
  for (int i = 0; i < 20 && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0;
       ++i)
    SDL_Delay(5);
  if (top + left + bottom + right == 0) return;
  const Size size = initial_window_size(options_.scale, usable.w - left - right,
                                        usable.h - top - bottom, width_, height_);
  SDL_SetWindowSize(window_, size.w, size.h);
  SDL_SetWindowPosition(window_, usable.x + left + (usable.w - left - right - size.w) / 2,
                        usable.y + top + (usable.h - top - bottom - size.h) / 2);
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

// --- The program thread ------------------------------------------------------------------------

void Window::poll(std::deque<std::uint8_t>& typed) {
  // Drawing loops call kbhit once per point: most calls only count. At a look, about every
  // kLookEvery, the keys that came are taken, and the clock tells whether the page is due to be
  // handed over.
  if (--calls_to_skip_ > 0) return;
  Clock::time_point now = Clock::now();
  // At a new pace the next look comes after the next call; the count then grows as it does.
  const bool new_pace = keep_pace(now);
  calls_to_skip_ = calls_per_look_ =
      new_pace ? 1 : calls_per_look(calls_per_look_, now - last_look_);
  last_look_ = now;
  if (keys_.news()) {
    keys_.take(typed);
    // The program answers the key now: the next copy, at the next look, is shown at once.
    answering_ = true;
    next_handover_ = {};
    return;
  }
  if (now < next_handover_) return;
  // A copy that answers a key is shown at once. Others wait until the main thread has taken the
  // last one and wants the next: the page is copied once a frame, however long presenting takes.
  if (!answering_ && (frames_.waiting() || now.time_since_epoch().count() <
                                               copy_wanted_at_.load(std::memory_order_relaxed))) {
    return;
  }
  hand_over(answering_);
  answering_ = false;
}

void Window::wait(std::deque<std::uint8_t>& typed) {
  hand_over(true);  // the screen the program waits on, shown at once
  answering_ = false;
  // Every key typed so far is read: the mouse's, --auto's and the autopilot's next keys may be
  // typed now.
  news_.set_waiting(true);
  wake_main();
  try {
    keys_.wait(typed);
  } catch (const HistoryMove&) {  // the program goes back or forward: it waits no more here
    news_.set_waiting(false);
    throw;
  }
  news_.set_waiting(false);
  // What the program does after a key may cost far more per kbhit() than what it did before:
  // the next looks come soon, and their count grows again from there. A paced drawing keeps
  // to its pace from its first point.
  last_look_ = Clock::now();
  schedule_.restart(last_look_);
  calls_to_skip_ = calls_per_look_ = schedule_.pace() > kFullSpeed ? 1 : kCallsBeforeFirstLook;
}

// The pace, at a look after calls_per_look_ calls: the drawing sleeps until they are due, in
// short steps that end at once when a key comes (or the window closes), so that a key stops a
// paced drawing as soon as it would stop one at full speed. True when the pace has changed.
bool Window::keep_pace(Clock::time_point& now) {
  const long long pace = pace_.load(std::memory_order_relaxed);
  if (pace != schedule_.pace()) {
    schedule_.set(pace, now);
#ifdef __linux__
    // Sleeps of some microseconds, not the system's default slack of 50.
    if (pace > kFullSpeed && !fine_sleep_) fine_sleep_ = prctl(PR_SET_TIMERSLACK, 1000UL) == 0;
#endif
    return pace > kFullSpeed;
  }
  const std::optional<Clock::time_point> due = schedule_.after(calls_per_look_, now);
  if (!due) return false;
  while (now < *due && !keys_.news()) {
    std::this_thread::sleep_until(std::min(*due, now + kPaceStep));
    now = Clock::now();
  }
  return false;
}

void Window::set_place(const Place& place) {
  news_.place(place);
  wake_main();
}

void Window::show_message(const std::string& text) {
  on_main([this, text] {
    extras_.show_message(text, Clock::now());
    redraw_ = true;
  });
}

void Window::beep() {
  beeps_.fetch_add(1);
  wake_main();
}

void Window::hand_over(bool prompt) {
  const auto start = Clock::now();
  next_handover_ = start + kHandoverInterval;
  const std::uint64_t generation = screen_generation();
  if (generation == handed_generation_) return;
  frames_.offer(screen_pixels(), prompt, box_on_screen(current_place()));
  handed_generation_ = generation;
  wake_main();
  // Copying a large page takes a while (some 10 ms for 8192 x 8192): the next copy during drawing
  // waits long enough for copies to take at most a twentieth of the drawing's time.
  next_handover_ = std::max(next_handover_, start + (Clock::now() - start) * kDrawingPerCopy);
}

void Window::on_main(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> hold(main_tasks_lock_);
    main_tasks_.push_back(std::move(task));
  }
  wake_main();
}

void Window::wake_main() {
  // One wake-up at a time: the main thread clears the flag before it looks at what is new.
  if (wake_sent_.exchange(true)) return;
  SDL_Event event{};
  event.type = wake_event_;
  SDL_PushEvent(&event);
}

// --- The main thread ---------------------------------------------------------------------------

void Window::run(const std::function<void()>& program) {
  std::exception_ptr ended;
  std::thread thread([&] {
    try {
      program();
    } catch (...) {
      ended = std::current_exception();  // ProgramEnd too: it reaches main as it was thrown
    }
    program_ended_.store(true);
    wake_main();
  });
  serve();
  thread.join();
  if (ended) std::rethrow_exception(ended);
}

void Window::serve() {
  video_start_ = Clock::now();
  next_present_ = video_start_ + kFirstFrameWait;
  // While the program draws its first page, not at the first frame.
  presenter_->prepare(width_, height_);
  bool first = true;  // no frame presented yet
  while (!program_ended_.load()) {
    // Sleep in the event wait until an event comes, or until the next frame is due when there is
    // something to present.
    const bool due = redraw_ || frames_.waiting();
    SDL_Event event;
    int got = 0;
    if (frames_.prompt()) {
      got = SDL_PollEvent(&event);
    } else if (const auto wake = earliest(extras_.deadline(), automatic_due_); !due && wake) {
      // A message ends by itself, --auto or the autopilot types when a wait has lasted: the wait
      // ends then.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
      got = SDL_WaitEventTimeout(&event,
                                 static_cast<int>(std::clamp<long long>(left.count(), 0, 60000)));
    } else if (!due) {
      // Not for ever: a wake-up from the program's thread can miss the wait (in a window of
      // another program's, as a screensaver's), and the program's end must still be seen.
      got = SDL_WaitEventTimeout(&event, kLongestWait);
    } else {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_present_ - Clock::now());
      got = left.count() > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))
                             : SDL_PollEvent(&event);
    }
    if (got) {
      handle(event);
      while (SDL_PollEvent(&event)) handle(event);
      keys_.type(translator_.end_of_events());
    }
    if (beeps_.exchange(0) > 0) beeper_.beep();
    take_news();
    if (extras_.expire(Clock::now())) redraw_ = true;
    type_mouse_keys();
    type_automatic_keys();
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> hold(main_tasks_lock_);
      tasks.swap(main_tasks_);
    }
    for (const auto& task : tasks) task();
    if (Clock::now() < next_present_ && !frames_.prompt() && !(first && frames_.waiting()))
      continue;
    take_frame();
    if (redraw_) present();
    first = false;
  }
  add_video_frames(Clock::now());  // up to the end, the last picture on view
}

void Window::handle(const SDL_Event& event) {
  if (event.type == wake_event_) {
    wake_sent_.store(false);
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      close_window();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_window();
      if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) measure_frame();
      // Exposed, resized, moved to another display: the window is drawn again.
      redraw_ = true;
      break;
    case SDL_KEYDOWN: {
      const KeyDown down =
          translator_.key_down(event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0);
      keys_.type(down.codes);
      obey(down.command);
      break;
    }
    case SDL_TEXTINPUT:
      keys_.type(translator_.text(event.text.text));
      break;
    case SDL_MOUSEBUTTONDOWN:
      // The mouse's back and forward buttons move through the history, as Alt+Left and
      // Alt+Right do.
      if (event.button.button == SDL_BUTTON_X1 || event.button.button == SDL_BUTTON_X2) {
        keys_.move({event.button.button == SDL_BUTTON_X1 ? -1 : +1});
        break;
      }
      mouse(event);
      break;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      mouse(event);
      break;
    default:
      break;
  }
}

// The program ends at once, and a write it is waiting on (to a pipe) gives up.
void Window::close_window() {
  request_end(0);
  keys_.close();
}

void Window::take_news() {
  if (!news_.news()) return;
  std::optional<Place> place;
  std::vector<std::string> messages;
  news_.take(place, messages);
  if (place && extras_.set_place(*place) && !foreign_) set_title(window_, extras_.title());
  for (const std::string& text : messages) extras_.show_message(text, Clock::now());
  redraw_ = true;  // the help card follows the place
}

void Window::mouse(const SDL_Event& event) {
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  Gesture gesture;
  if (extras_.mouse(event, window_w, window_h, output_w_, output_h_, shown_, width_, height_,
                    gesture)) {
    redraw_ = true;
  }
  gestures_.add(gesture);
  mouse_keys_.store(gestures_.pending());
}

// The mouse types keys. A gesture becomes keys once the program waits with every key before it
// read, from the place it reported then: what the keys do depends on where the keys before them
// left the zoom box. They are typed a keyboard buffer at a time, each in a wait of its own.
void Window::type_mouse_keys() {
  const std::uint64_t wait = news_.waiting_in();
  if (wait == 0 || wait == typed_in_wait_ || keys_.news()) return;
  take_news();  // the place reported before this wait
  std::vector<std::uint8_t> keys = gestures_.next(extras_.place(), kTypeAhead);
  if (keys.empty()) keys = take_whole_keys(autopilot_codes_, kTypeAhead);
  if (!keys.empty()) {
    keys_.type(keys);
    typed_in_wait_ = wait;
  }
  mouse_keys_.store(gestures_.pending() || !autopilot_codes_.empty());
}

void Window::obey(WindowCommand command) {
  switch (command) {
    case WindowCommand::none:
      break;
    case WindowCommand::toggle_help:
      extras_.toggle_help();
      redraw_ = true;
      break;
    case WindowCommand::toggle_fullscreen:
      if (foreign_) break;
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      redraw_ = true;
      break;
    case WindowCommand::screenshot: {
      // The screen as the program last handed it over: what the window shows, or is about to.
      take_frame();
      std::string name = dated_png_name("vgafractals", std::time(nullptr));
      std::string error;
      if (write_new_screenshot_png(name, frame_pixels_, width_, height_, error))
        report_saved(name, width_, height_);
      else
        report_failure("cannot save the screenshot " + name, error);
      break;
    }
    case WindowCommand::history_back:
      keys_.move({-1});
      break;
    case WindowCommand::history_forward:
      keys_.move({+1});
      break;
    case WindowCommand::keep_session:
      // The recording is the program thread's: it is written there.
      keys_.ask([] { keep_session_now(); });
      break;
    case WindowCommand::cycle_colours:
    case WindowCommand::cycle_colours_back:
      cycle_.toggle(command == WindowCommand::cycle_colours_back);
      presenter_->set_palette(cycle_.palette());
      frame_changed_ = redraw_ = view_changed_ = true;
      break;
    case WindowCommand::autopilot:
      autopilot_on_ = !autopilot_on_;
      autopilot_ = Autopilot(options_.autopilot_seed);
      if (!autopilot_on_) autopilot_codes_.clear();
      extras_.show_message(autopilot_on_ ? "Autopilot on (F4: off)" : "Autopilot off",
                           Clock::now());
      redraw_ = true;
      break;
    case WindowCommand::pace_slower:
    case WindowCommand::pace_faster:
    case WindowCommand::full_speed:
      change_pace(command);
      break;
    case WindowCommand::poster:
      // The picture again at the poster scale, drawn on the program's thread from the picture's
      // state; the message over the picture says where it went (the title keeps saying where the
      // program is).
      keys_.ask([] { save_poster_now(); });
      break;
  }
}

// The latest copy of the screen, if one came, with its zoom box.
void Window::take_frame() {
  if (!frames_.take(frame_pixels_, frame_box_)) return;
  frame_changed_ = redraw_ = true;
  extras_.set_screen_box(frame_box_);
}

void Window::change_pace(WindowCommand command) {
  const long long pace = pace_.load(std::memory_order_relaxed);
  const long long next = command == WindowCommand::pace_slower   ? slower_pace(pace)
                         : command == WindowCommand::pace_faster ? faster_pace(pace)
                                                                 : kFullSpeed;
  pace_.store(next, std::memory_order_relaxed);
  extras_.show_message(pace_message(next), Clock::now());
  redraw_ = true;
}

// --auto and the autopilot type keys when the program has waited long enough with every key
// before read: the autopilot in the explorers (and at the menu on its way back to the first
// view), --auto at the menu and the show's pictures.
void Window::type_automatic_keys() {
  automatic_due_.reset();
  const std::uint64_t wait = news_.waiting_in();
  if (wait == 0) return;
  const Clock::time_point now = Clock::now();
  if (wait != watched_wait_) {
    watched_wait_ = wait;
    wait_began_ = now;
  }
  if (wait == typed_in_wait_ || keys_.news() || !autopilot_codes_.empty() || gestures_.pending())
    return;
  take_news();
  const Place& place = extras_.place();
  const bool explorer = place.kind == PlaceKind::explorer_picture ||
                        place.kind == PlaceKind::zoom_box || place.kind == PlaceKind::after_enter;
  std::optional<Clock::time_point> due;
  std::vector<std::uint8_t> keys;
  if (autopilot_on_ && (explorer || (place.kind == PlaceKind::menu && autopilot_.going_back()))) {
    const auto pause = options_.auto_seconds >= 0
                           ? Clock::duration(std::chrono::seconds(options_.auto_seconds))
                           : Clock::duration(kAutopilotPause);
    due = place.kind == PlaceKind::explorer_picture ? wait_began_ + pause : wait_began_;
    if (now >= *due) {
      take_frame();  // the screen waited on
      keys = autopilot_.keys(place, frame_pixels_, width_, height_);
    }
  } else {
    due = auto_key_due(place, options_.auto_seconds, wait_began_);
    if (due && now >= *due) keys = {*auto_key(place)};
  }
  if (!keys.empty()) {
    autopilot_codes_.assign(keys.begin(), keys.end());
    type_mouse_keys();
  } else if (due && now < *due) {
    automatic_due_ = due;
  }
}

// The video takes what the window shows, at its own rate: frame i at i / fps seconds from the
// start. Each present adds the frames due since the last one: the picture on view until now, and
// the one being presented for the last of them.
void Window::add_video_frames(Clock::time_point now) {
  if (!options_.video) return;
  VideoSink& video = *options_.video;
  const long long due = 1 + (now - video_start_) * options_.video_fps / std::chrono::seconds(1);
  std::shared_ptr<const VideoFrame> shown = on_view_;
  if (view_changed_ || !shown)
    shown =
        video_frame(frame_pixels_, cycle_.running() ? cycle_.palette() : standard_video_palette());
  if (due > video_frames_) {
    const long long before = on_view_ ? due - video_frames_ - 1 : 0;
    if (before > 0) video.add(on_view_, before);
    video.add(shown, due - video_frames_ - before);
    video_frames_ = due;
  }
  on_view_ = shown;
  view_changed_ = false;
}

void Window::present() {
  // Frames are due a frame period after the last one began, so that presenting at the display's
  // rate does not drift by the time presenting takes.
  next_present_ = Clock::now() + frame_;
  if (cycle_.running()) {
    cycle_.step();
    presenter_->set_palette(cycle_.palette());
    frame_changed_ = true;
  }
  if (frame_changed_) view_changed_ = true;
  const Area shown = presenter_->draw(frame_pixels_, width_, height_, frame_changed_);
  // What the window adds over the screen, in window pixels, over `shown`.
  if (shown.w > 0 && SDL_GetRendererOutputSize(renderer_, &output_w_, &output_h_) == 0) {
    shown_ = shown;
    extras_.draw(renderer_, output_w_, output_h_, shown, width_, height_);
  }
  presenter_->show();
  // The next copy is wanted shortly before the next frame.
  copy_wanted_at_.store((next_present_ - kHandoverInterval).time_since_epoch().count(),
                        std::memory_order_relaxed);
  add_video_frames(Clock::now());
  frame_changed_ = false;
  // The screen could not be shown: try again at the next frame; so too while the colours turn.
  redraw_ = shown.w == 0 || cycle_.running();
}

}  // namespace

std::unique_ptr<Backend> open_window(const WindowOptions& options, std::string& error) {
  // Ctrl+C and kill end the program as signals do, not as a closed window: SDL would otherwise
  // turn them into a quit event that only the next kbhit or key read sees.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Where OpenGL is Mesa's software rasteriser (no graphics card, or an X server such as Xvfb),
  // it would start a thread per core for every frame's scaled copy, which then compete with the
  // drawing for the cores: it rasterises on the presenting thread instead, unless told otherwise.
  setenv("LP_NUM_THREADS", "0", 0);
  ignore_events_sent_to_gone_windows();
  skip_session_bus_search();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to a driver that draws into memory only. That is what was
  // asked for when SDL_VIDEODRIVER names it; otherwise there is no window to be had.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!asked || !*asked) {
    // With a display named, SDL has been seen to miss it now and then when its video starts
    // again in the same process (after a window was closed): it is asked once more.
    const bool display_named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (display_named && shows_nothing(SDL_GetCurrentVideoDriver())) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
      }
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); shows_nothing(driver)) {
      error = std::string("no display (SDL found only its '") + driver +
              "' video driver, which shows nothing)";
      SDL_Quit();
      return nullptr;
    }
  }
  auto window = std::make_unique<Window>(options);
  if (!window->open(error)) return nullptr;
  return window;
}

}  // namespace vf
