/*
 * Turns the argument list into an Options value or one error text. parse_options looks each name
 * up in a table of option kinds and hands the value to that row's handler, which stores it or
 * returns why it was refused; an empty string means success throughout. Limits that depend on the
 * screen's size wait until the whole line is read, since --size may stand after the options it
 * affects: the picture check runs first because it can change the size, then the poster and video
 * checks use the result. prepare_picture is a separate step on parsed options, because it sets
 * clock readings outside them.
 */
#include "shell/options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "dos/clock.h"
#include "files/printable.h"
#include "frontends/pace.h"
#include "frontends/video.h"
#include "keep/keyscript.h"

namespace vf {
namespace {

// An argument as it is quoted in a message: escaped, and cut after about 60 characters, so
// that a huge argument does not give a huge message.
constexpr std::size_t kQuotedLength = 60;
std::string quoted(std::string_view s) {
  return "'" + printable(s, kQuotedLength) + "'";
}

// Each handler applies a value to the options, or returns why it was refused.
using Handler = std::function<std::string(Options&, std::string_view)>;

// One row of the option table. The name carries its dashes and is matched whole; takes_value
// decides how parse_options finds the value, and a row without one has its handler called with an
// empty view.
struct OptionKind {
  std::string_view name;
  bool takes_value;
  Handler apply;
};

// The words of a key script's error: the item, what is wrong and what is expected.
std::string script_error(const KeyScriptError& e) {
  // The offending text is left out when the parser gives none, so the message then begins with the
  // reason instead of an empty pair of quotes.
  return (e.text.empty() ? std::string() : quoted(e.text) + ": ") + e.why;
}

// --keys @FILE: the script from a file ("@-": standard input); errors name its line and column.
std::string set_keys_from_file(Options& o, const std::string& name) {
  const std::string where = name == "-" ? "standard input" : quoted(name);
  std::string text, why;
  if (!read_script_file(name, text, why)) return "cannot read the key script " + where + ": " + why;
  KeyScriptError e;
  if (parse_key_script(text, o.keys, e, ScriptForm::file)) return {};
  // A file can have many lines, so the offset is turned into a line and column; a script typed on
  // the command line gets a plain column instead.
  const auto [line, column] = line_and_column(text, e.position);
  return "bad key script in " + where + ", line " + std::to_string(line) + ", column " +
         std::to_string(column) + ": " + script_error(e);
}

std::string set_keys(Options& o, std::string_view value) {
  // Set before parsing and for both forms, so that an empty script still counts as given and
  // prepare_picture does not type its own '1' over it.
  o.keys_given = true;
  // The '@' is cut off here, so "@-" arrives as "-", the name that stands for standard input.
  if (value.starts_with("@")) return set_keys_from_file(o, std::string(value.substr(1)));
  KeyScriptError e;
  if (parse_key_script(value, o.keys, e)) return {};
  // The error position counts from 0 and the column shown from 1: a fault in the first character
  // is reported at column 1.
  return "bad key script for --keys, column " + std::to_string(e.position + 1) + ": " +
         script_error(e);
}

std::string set_clock(Options& o, std::string_view value) {
  // The upper bound is the largest signed 64-bit value, which keeps the cast below from turning a
  // huge number negative. Zero is a valid clock.
  const auto n = parse_decimal(value, static_cast<std::uint64_t>(INT64_MAX));
  if (!n)
    return "bad clock " + quoted(value) + " for --clock: a whole number of seconds, 0 or more";
  o.clock = static_cast<std::int64_t>(*n);
  return {};
}

std::string set_size(Options& o, std::string_view value) {
  // The split is at the first x of either case: "800X600" gives x = 3, then "800" and "600".
  const std::size_t x = value.find_first_of("xX");
  const auto side = [&](std::string_view digits) { return parse_decimal(digits, kMaxSide); };
  // The npos test matters on both sides. Without it a value with no x, such as "640", would be
  // taken whole as the width, and x + 1 would wrap to 0 and take it whole as the height too, so it
  // would pass as 640x640.
  const auto w = x == std::string_view::npos ? std::nullopt : side(value.substr(0, x));
  const auto h = x == std::string_view::npos ? std::nullopt : side(value.substr(x + 1));
  if (!w || !h || *w < kMinSide || *h < kMinSide)
    return "bad size " + quoted(value) + " for --size: WxH with " + std::to_string(kMinSide) +
           " to " + std::to_string(kMaxSide) + " on each axis";
  // Stored after both sides have passed, so a refused size leaves the earlier width and height as
  // they were.
  o.width = static_cast<int>(*w);
  o.height = static_cast<int>(*h);
  return {};
}

std::string set_picture(Options& o, std::string_view value) {
  std::string why;
  // A size inside the name is not judged yet: a later --size could still disagree with it, so that
  // is left to check_picture.
  o.picture = parse_picture_name(value, why);
  if (!o.picture) return "bad picture " + quoted(value) + " for --picture: " + why;
  return {};
}

// A picture's name holds at the size it was drawn at: a size in the name is the screen's, and
// must agree with --size.
std::string check_picture(Options& o, bool size_given) {
  // A width of 0 marks a name without a size; the screen then keeps the size from --size or the
  // default.
  if (!o.picture || o.picture->width == 0) return {};
  const PictureName& p = *o.picture;
  if (p.width < kMinSide || p.height < kMinSide)
    return "bad size in --picture " + picture_name(p.generator, p.seed, p.width, p.height) + ": " +
           std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + " on each axis";
  // size_given tells a typed size from the default. Without it, a picture named at 800x600 would
  // be refused for differing from a 640x480 nobody asked for.
  if (size_given && (p.width != o.width || p.height != o.height))
    return "--picture " + picture_name(p.generator, p.seed, p.width, p.height) + " was drawn at " +
           std::to_string(p.width) + "x" + std::to_string(p.height) + ", not at --size " +
           std::to_string(o.width) + "x" + std::to_string(o.height);
  o.width = p.width;
  o.height = p.height;
  return {};
}

std::string set_scale(Options& o, std::string_view value) {
  const auto n = parse_decimal(value, kMaxScale);
  // Zero is refused because in Options it means that no scale was chosen.
  if (!n || *n == 0)
    return "bad scale " + quoted(value) + " for --scale: a whole number from 1 to " +
           std::to_string(kMaxScale);
  o.scale = static_cast<int>(*n);
  return {};
}

// An option naming a file to write; with `png`, a PNG file, whose name must say so, since the
// file is a PNG whatever its name says.
Handler file_name(std::string Options::*member, std::string_view option, bool png = false) {
  // The option's name is captured as a view, not copied, so it must outlive the handler; the table
  // passes string literals.
  return [member, option, png](Options& o, std::string_view value) {
    // "--record=" gets here with an empty value. Storing it would look the same as the option not
    // being given, so it is an error.
    if (value.empty()) return "missing file name for " + std::string(option);
    if (png) {
      const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
      };
      // The last four characters, or the whole name if it is shorter, since size() - 4 would wrap
      // below zero. "a.PNG" yields ".PNG", lowered to ".png" and accepted; the stored name keeps
      // its own capitals.
      std::string ending(value.substr(value.size() < 4 ? 0 : value.size() - 4));
      for (char& c : ending) c = lower(c);
      if (ending != ".png")
        return "bad file name " + quoted(value) + " for " + std::string(option) +
               ": it must end in .png";
    }
    o.*member = std::string(value);
    return std::string();
  };
}

// The largest poster scale for a screen of w x h: a poster side is at most kMaxPosterSide.
long long largest_poster_scale(int w, int h) {
  // The longer side sets the limit and the division rounds down: with the 16384 pixels named in
  // the help text, 640x480 allows 25, as 25 x 640 = 16000 fits and 26 x 640 = 16640 does not.
  return kMaxPosterSide / std::max(w, h);
}

std::string set_poster_scale(Options& o, std::string_view value) {
  // Bounded here just by what an int holds, because the screen's size may not be known yet;
  // check_poster applies the real limit. For the same reason the range in the message below rests
  // on the size read so far.
  const auto n = parse_decimal(value, INT32_MAX);
  if (!n || *n == 0)
    return "bad scale " + quoted(value) + " for --poster-scale: a whole number from 1 to " +
           std::to_string(largest_poster_scale(o.width, o.height)) + " for a " +
           std::to_string(o.width) + " x " + std::to_string(o.height) +
           " screen (a poster is at most " + std::to_string(kMaxPosterSide) +
           " pixels on each axis)";
  o.poster_scale = static_cast<int>(*n);
  return {};
}

// The poster's size, once the screen's is known: at most kMaxPosterSide on each axis. Checked
// when a poster is asked for on the command line; a window's F9 with the default scale on a
// large screen is refused when pressed.
std::string check_poster(const Options& o) {
  // A scale without --poster is checked as well. A poster without a scale is checked at the
  // default of 4, so a large screen can be refused though no scale was typed.
  if (o.poster.empty() && o.poster_scale == 0) return {};
  // The leading 1LL makes the products 64-bit: a side of 8192 times a scale near INT32_MAX would
  // overflow an int.
  const long long w = 1LL * o.width * o.poster_k(), h = 1LL * o.height * o.poster_k();
  if (w <= kMaxPosterSide && h <= kMaxPosterSide) return {};
  return "--poster-scale " + std::to_string(o.poster_k()) + " would make a poster of " +
         std::to_string(w) + " x " + std::to_string(h) + " pixels from a " +
         std::to_string(o.width) + " x " + std::to_string(o.height) + " screen: at most " +
         std::to_string(kMaxPosterSide) + " pixels on each axis, so a scale of at most " +
         std::to_string(largest_poster_scale(o.width, o.height));
}

// A whole number from `least` to `most` for `option`, where `what` says what it is.
template <class Number>
Handler whole_number(Number Options::*member, std::string_view option, long long least,
                     long long most, std::string what) {
  // Captures by copy, since the handler stays in the table long after this call and its arguments
  // are gone.
  return [=](Options& o, std::string_view value) {
    const auto n = parse_decimal(value, static_cast<std::uint64_t>(most));
    // The cast is sound because the value is already at most `most`, which must not be negative.
    // `least` is 1 where 0 is the field's mark for "not given", as with --video-scale.
    if (!n || static_cast<long long>(*n) < least)
      return "bad value " + quoted(value) + " for " + std::string(option) + ": " + what;
    // The limits given in the table must fit the member's type, as nothing here checks the
    // narrowing.
    o.*member = static_cast<Number>(*n);
    return std::string();
  };
}

std::string set_video(Options& o, std::string_view value) {
  if (value.empty()) return "missing file name for --video";
  if (const std::string why = video_kind_error(std::string(value)); !why.empty())
    return "bad file name " + quoted(value) + " for --video: " + why;
  o.video = std::string(value);
  return {};
}

// A window given by its X11 id, in decimal or as 0x... (as XScreenSaver writes it).
std::optional<unsigned long> parse_window_id(std::string_view value) {
  const bool hex = value.starts_with("0x") || value.starts_with("0X");
  std::string_view digits = hex ? value.substr(2) : value;
  // Sixteen hex digits fill exactly 64 bits, so a longer string is refused before any arithmetic.
  // A bare "0x" leaves no digits and is refused too.
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  unsigned long id = 0;
  for (const char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    // For decimal the overflow test comes before the multiplication, as a wrapped result could
    // look valid. With a 32-bit long, "4294967296" stops at its last digit: 429496729 is above
    // (4294967295 - 6) / 10 = 429496728. A hex letter without the 0x prefix leaves d at -1 and is
    // refused.
    if (d < 0 || (!hex && id > (~0UL - static_cast<unsigned long>(d)) / 10)) return std::nullopt;
    id = id * (hex ? 16 : 10) + static_cast<unsigned long>(d);
  }
  // Zero is what Options holds when no window was given, so it cannot be accepted as an id.
  if (id == 0) return std::nullopt;
  return id;
}

std::string set_window_id(Options& o, std::string_view value) {
  const auto id = parse_window_id(value);
  if (!id)
    return "bad window " + quoted(value) + " for --window-id: an X11 window id (decimal or 0x...)";
  o.window_id = *id;
  return {};
}

// The video's size, once the screen's is known: at most kMaxVideoSide on each axis.
std::string check_video(const Options& o) {
  // Unlike a poster's, a video's scale is not checked unless the video itself is asked for.
  if (o.video.empty()) return {};
  const int k = o.video_scale ? o.video_scale : default_video_scale(o.width);
  const long long w = 1LL * o.width * k, h = 1LL * o.height * k;
  if (w <= kMaxVideoSide && h <= kMaxVideoSide) return {};
  return "--video-scale " + std::to_string(k) + " would make a video of " + std::to_string(w) +
         " x " + std::to_string(h) + " pixels from a " + std::to_string(o.width) + " x " +
         std::to_string(o.height) + " screen: at most " + std::to_string(kMaxVideoSide) +
         " pixels on each axis";
}

// The value is ignored: parse_options has already refused one for such options. A flag can be set
// but not cleared, and repeating it changes nothing.
Handler flag(bool Options::*member) {
  return [member](Options& o, std::string_view) {
    o.*member = true;
    return std::string();
  };
}

// Built on the first call and kept until exit, so the handlers are made once and the returned
// reference stays good. The 22 stands in both types and must follow the rows: too small does not
// compile, too large leaves a row with no name and no handler.
const std::array<OptionKind, 22>& option_kinds() {
  static const std::array<OptionKind, 22> kOptionKinds{{
      {"--headless", false, flag(&Options::headless)},
      {"--keys", true, set_keys},
      {"--clock", true, set_clock},
      {"--size", true, set_size},
      {"--picture", true, set_picture},
      {"--screenshot", true, file_name(&Options::screenshot, "--screenshot", true)},
      {"--scale", true, set_scale},
      {"--record", true, file_name(&Options::record, "--record")},
      {"--poster", true, file_name(&Options::poster, "--poster", true)},
      {"--poster-scale", true, set_poster_scale},
      {"--pace", true,
       whole_number(
           &Options::pace, "--pace", 0, kMaxPace,
           "points a second, a whole number from 0 (full speed) to " + std::to_string(kMaxPace))},
      {"--auto", true,
       whole_number(&Options::auto_seconds, "--auto", 0, 86400,
                    "seconds, a whole number from 0 to 86400")},
      {"--autopilot", false, flag(&Options::autopilot)},
      {"--window-id", true, set_window_id},
      {"--video", true, set_video},
      {"--video-scale", true,
       whole_number(&Options::video_scale, "--video-scale", 1, kMaxScale,
                    "a whole number from 1 to " + std::to_string(kMaxScale))},
      {"--video-fps", true,
       whole_number(&Options::video_fps, "--video-fps", 1, kMaxVideoFps,
                    "frames a second, a whole number from 1 to " + std::to_string(kMaxVideoFps))},
      {"--fullscreen", false, flag(&Options::fullscreen)},
      {"--mute", false, flag(&Options::mute)},
      {"--help", false, flag(&Options::help)},
      {"-h", false, flag(&Options::help)},
      {"--version", false, flag(&Options::version)},
  }};
  return kOptionKinds;
}

}  // namespace

void prepare_picture(Options& o) {
  if (!o.picture) return;
  set_first_clock_readings({start_seed_for(o.picture->generator), o.picture->seed});
  // Tests keys_given rather than an empty list, so an explicitly empty script stays empty and the
  // run waits at the menu.
  if (!o.keys_given) o.keys = {KeyPress{{'1'}}};
}

ParsedOptions parse_options(const std::vector<std::string_view>& args) {
  ParsedOptions r;
  bool size_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // There are no positional arguments. An empty argument fails the first test, and a lone "-" is
    // refused by the second.
    if (!arg.starts_with("-") || arg == "-") {
      r.error = "unexpected argument " + quoted(arg);
      return r;
    }
    // The first '=' ends the name, so a value may hold more of them: "--keys=a=b" gives the value
    // "a=b". With no '=', find returns npos and substr takes the whole argument.
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const OptionKind* kind = nullptr;
    for (const OptionKind& s : option_kinds())
      if (s.name == name) kind = &s;
    if (!kind) {
      r.error = "unknown option " + quoted(name);
      return r;
    }
    std::string_view value;
    if (eq != std::string_view::npos) {
      // Even an empty value is refused for a flag: "--mute=" has an '=' and ends here.
      if (!kind->takes_value) {
        r.error = "option " + std::string(name) + " takes no value: " + quoted(arg);
        return r;
      }
      value = arg.substr(eq + 1);
    } else if (kind->takes_value) {
      if (i + 1 == args.size()) {
        r.error = "missing value for " + std::string(name);
        return r;
      }
      // The next argument is taken whatever it looks like, so "--keys --mute" makes "--mute" the
      // script. The increment keeps the loop from reading it again as an option.
      value = args[++i];
    }
    r.error = kind->apply(r.options, value);
    // Help and version return before the checks after the loop, so they work even beside a poster
    // too large for the screen. On an error the options accepted so far remain in the result.
    if (!r.error.empty() || r.options.help || r.options.version) return r;
    size_given = size_given || name == "--size";
  }
  // This must come first: it may replace width and height, which the next two checks multiply.
  // Each later check is skipped once an error is set, so the first message is kept.
  r.error = check_picture(r.options, size_given);
  if (r.error.empty()) r.error = check_poster(r.options);
  if (r.error.empty()) r.error = check_video(r.options);
  return r;
}

std::string usage() {
  return "usage: vgafractals [--headless] [--keys SCRIPT] [--clock SECONDS] [--size WxH]\n"
         "                   [--screenshot FILE.png] [--scale N] [--fullscreen] [--mute]\n"
         "                   [--record FILE] [--poster FILE.png] [--poster-scale K]\n"
         "                   [--picture GENERATOR:SEED]\n"
         "                   [--pace N] [--auto SECONDS] [--autopilot] [--window-id ID]\n"
         "                   [--video FILE] [--video-scale K] [--video-fps F]\n"
         "                   [-h | --help] [--version]\n";
}

// The ranges and defaults in this text are written out by hand, so a change to a limit such as
// kMinSide, kMaxScale or kDefaultPosterScale needs the same change here.
std::string help_text() {
  return usage() +
         "\n"
         "A fractal and mathematical-art viewer in 16 colours, with the keyboard and the mouse.\n"
         "\n"
         "  --headless            no window: keys only from --keys; when they run out at a key\n"
         "                        wait, write the --screenshot (if any) and exit\n"
         "  --keys SCRIPT         keys typed before any real one, e.g. '1p<Tab>pic<Enter><Esc>4'\n"
         "                        (names: <Esc> <Tab> <Enter> <Space> <BS> <Up> <Down> <Left>\n"
         "                        <Right> <PgUp> <PgDn> <Home> <End> <Ins> <Del> <F1>..<F10>,\n"
         "                        <lt> for '<', <N> for code N, <after N> before a key pressed\n"
         "                        while the picture draws, <clock N> for one clock reading,\n"
         "                        <close> to end as if the window closed, <back> and\n"
         "                        <forward> to move through the pictures seen)\n"
         "  --keys @FILE          the script from a file (@- standard input): line ends are not\n"
         "                        keys, lines starting with # are comments\n"
         "  --clock SECONDS       a fixed clock for the random seed: the same run every time\n"
         "  --size WxH            screen size, 320 to 8192 on each axis (default 640x480)\n"
         "  --screenshot FILE.png the screen as an indexed PNG when the program ends\n"
         "  --scale N             the window's starting zoom, 1 to 64 (default: what fits)\n"
         "  --record FILE         write the run's keys, the moments they came and the clock as a\n"
         "                        script: --headless --keys @FILE replays it exactly\n"
         "  --picture NAME        the first show begins with the picture NAME (GENERATOR:SEED,\n"
         "                        as the title shows it, e.g. circ:40417); without --keys\n"
         "                        the menu's 1 is typed\n"
         "  --poster FILE.png     at the end, the picture again at K times the screen's size\n"
         "  --poster-scale K      K for posters (default 4; at most 16384 pixels on an axis)\n"
         "  --pace N              draw about N points a second (0: full speed); headless, the\n"
         "                        run's own time for --video (default there 100000)\n"
         "  --auto SECONDS        the window: start the show (1) and go on to the next picture\n"
         "                        (Space) once a menu or a finished picture waited that long\n"
         "  --autopilot           the explorers frame the most detailed part and zoom in by\n"
         "                        themselves, down to the arithmetic's limit, then start over\n"
         "  --window-id ID        draw inside that X11 window (XSCREENSAVER_WINDOW does too)\n"
         "  --video FILE          write what the screen shows as .mp4 (H.264), .webm (VP9) or\n"
         "                        .mkv (lossless FFV1)\n"
         "  --video-scale K       each screen pixel K x K video pixels (default: 1280 wide)\n"
         "  --video-fps F         the video's frames a second (default 30)\n"
         "  --fullscreen          start full screen\n"
         "  --mute                no audible bell\n"
         "  -h, --help            this text\n"
         "  --version             the version\n"
         "\n"
         "In the window: F1 the keys, F3 / Shift+F3 colour cycling, F4 the explorers' autopilot,\n"
         "F5 / F6 / F7 draw slower / faster / at full speed, F9 a poster, F11 full screen,\n"
         "F12 a screenshot.\n";
}

}  // namespace vf
