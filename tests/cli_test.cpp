// The built program run from outside: the command line, exit statuses, messages and the
// screenshot file, decoded with libpng.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/menu_check.h"
#include "tests/png_read.h"

extern char** environ;

namespace vf {
namespace {

using test::decode;
using test::expect_indexed_16;
using test::Png;

struct Result {
  int status = -1;  // exit status, 128 + the signal that ended it; -1 when it did not end
  bool timed_out = false;
  std::string out, err;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/vfcliXXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs the program with `args` (and extra environment entries); kills it after a minute.
  // With `closed_stdout` its standard output is a pipe that nobody reads any more.
  Result run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             bool closed_stdout = false) {
    std::vector<char*> argv{const_cast<char*>(VF_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env_strings(env);
    for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string out = path("stdout"), err = path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipe_ends[2] = {-1, -1};
    if (closed_stdout) {
      EXPECT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
      close(pipe_ends[0]);  // the reader is gone before the program writes
      posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program starts with the signals' usual actions, whatever this process ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, VF_BINARY, &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (closed_stdout) close(pipe_ends[1]);
    Result r;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << VF_BINARY;
      return r;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        r.timed_out = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!r.timed_out && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (!r.timed_out && WIFSIGNALED(wstatus)) r.status = 128 + WTERMSIG(wstatus);
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
  }

  std::string dir_;
};

const std::string kUsage = "usage: vgafractals [--headless] [--keys SCRIPT]";
const std::string kTryHelp = "Try 'vgafractals --help'.\n";

// --- The command line ----------------------------------------------------------------------

TEST_F(Cli, HelpAndVersionExitZero) {
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
  for (const char* option : {"--headless", "--keys", "--clock", "--size", "--screenshot", "--scale",
                             "--fullscreen", "--mute", "--help", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(help.err, "");

  const Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vgafractals " VF_VERSION "\n");
  EXPECT_EQ(version.err, "");

  // -h is --help.
  const Result h = run({"-h"});
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.out, help.out);

  // --help stops the parse where it stands; a bad argument before it is still reported.
  EXPECT_EQ(run({"--help", "--bogus"}).status, 0);
  EXPECT_EQ(run({"--bogus", "--help"}).status, 2);
}

struct BadCase {
  std::vector<std::string> args;
  std::string message;  // what stderr must say
};

TEST_F(Cli, BadCommandLinesExitTwoNamingTheArgument) {
  const BadCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-h=1"}, "-h takes no value"},
      {{"--headless", "picture"}, "unexpected argument 'picture'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--keys"}, "missing value for --keys"},
      {{"--headless", "--size"}, "missing value for --size"},
      {{"--clock"}, "missing value for --clock"},
      {{"--screenshot="}, "missing file name for --screenshot"},
      {{"--screenshot", "pic.jpg"},
       "bad file name 'pic.jpg' for --screenshot: it must end in .png"},
      {{"--screenshot=pic"}, "bad file name 'pic' for --screenshot"},
      {{"--screenshot", "pic.png.gz"}, "bad file name 'pic.png.gz' for --screenshot"},
      {{"--screenshot", "png"}, "bad file name 'png' for --screenshot"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--size", "640"}, "bad size '640'"},
      {{"--size", "640x"}, "bad size '640x'"},
      {{"--size", "x480"}, "bad size 'x480'"},
      {{"--size", "319x480"}, "bad size '319x480'"},
      {{"--size", "640x8193"}, "bad size '640x8193'"},
      {{"--size", "640x319"}, "bad size '640x319'"},
      {{"--size", "8193x480"}, "bad size '8193x480'"},
      {{"--size=640x480x2"}, "bad size '640x480x2'"},
      {{"--size", "-640x480"}, "bad size '-640x480'"},
      {{"--size", "99999999999999999999x480"}, "bad size '99999999999999999999x480'"},
      {{"--clock", "-1"}, "bad clock '-1'"},
      {{"--clock", "1.5"}, "bad clock '1.5'"},
      {{"--clock", "9223372036854775808"}, "bad clock '9223372036854775808'"},
      {{"--clock", ""}, "bad clock ''"},
      {{"--scale", "0"}, "bad scale '0'"},
      {{"--scale=2x"}, "bad scale '2x'"},
      {{"--scale", "99999999999"}, "bad scale '99999999999'"},
      {{"--keys", "12<Foo>"}, "--keys, column 3: '<Foo>': not a key name; expected <Esc>"},
      {{"--keys=ab<Esc"}, "--keys, column 3: '<Esc': '<' begins an item with no '>'"},
      {{"--keys", "<300>"}, "--keys, column 1: '<300>': a key code is a number from 0 to 255"},
      {{"--keys", "x<after 2>"},
       "--keys, column 2: '<after 2>': <after N> at the end of the script: a key"},
      {{"--keys", "ab\xC3\xA9"}, "--keys, column 3: '\\xC3': not an ASCII character"},
      {{"--poster-scale", "16385"},
       "--poster-scale 16385 would make a poster of 10486400 x 7864800 pixels from a 640 x 480 "
       "screen: at most 16384 pixels on each axis, so a scale of at most 25"},
      {{"--size", "8192x320", "--poster-scale", "3"}, "so a scale of at most 2"},
      {{"--poster-scale", "0"},
       "bad scale '0' for --poster-scale: a whole number from 1 to 25 for a 640 x 480 screen"},
      {{"--size", "320x400", "--poster-scale", "99999999999"},
       "bad scale '99999999999' for --poster-scale: a whole number from 1 to 40 for a 320 x 400"},
      {{"--pace", "-1"}, "bad value '-1' for --pace"},
      {{"--pace", "1.5"}, "bad value '1.5' for --pace"},
      {{"--pace", "1000000001"}, "bad value '1000000001' for --pace"},
      {{"--auto", "soon"}, "bad value 'soon' for --auto"},
      {{"--autopilot=1"}, "--autopilot takes no value"},
      {{"--window-id", "0"}, "bad window '0' for --window-id"},
      {{"--window-id", "0xZZ"}, "bad window '0xZZ' for --window-id"},
      {{"--video", "run.avi"}, "bad file name 'run.avi' for --video"},
      {{"--video="}, "missing file name for --video"},
      {{"--video-scale", "0"}, "bad value '0' for --video-scale"},
      {{"--video-fps", "241"}, "bad value '241' for --video-fps"},
      {{"--size", "8192x480", "--video", "a.mkv", "--video-scale", "3"},
       "--video-scale 3 would make a video of 24576 x 1440 pixels"},
  };
  for (const BadCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    // One line naming the argument, then where to look.
    EXPECT_EQ(r.err.rfind("vgafractals: ", 0), 0u) << shown << "\n" << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - kTryHelp.size() - 1) << shown << "\n" << r.err;
    EXPECT_TRUE(r.err.ends_with("\n" + kTryHelp)) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
}

TEST_F(Cli, LongArgumentsAreCutInMessages) {
  // 60 characters of the argument are shown, then "...", whatever its length.
  const std::string kept(60, '7');
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"--clock", kept + std::string(130000, '8')}, "bad clock '" + kept + "...'"},
      {{"--" + std::string(58, 'y') + "zzzz"},
       "unknown option '--" + std::string(58, 'y') + "...'"},
      {{"--size", kept}, "bad size '" + kept + "' for"},  // 60 characters are shown whole
      // Escapes count as the characters they take: 15 bytes shown as \xFF, then "...".
      {{"--clock", std::string(20, '\xFF')},
       "bad clock '" +
           [] {
             std::string r;
             for (int i = 0; i < 15; ++i) r += "\\xFF";
             return r;
           }() +
           "...'"},
  };
  for (const auto& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 2);
    const std::string first_line = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(first_line.find(c.shown), std::string::npos) << first_line;
    EXPECT_LE(first_line.size(), 140u) << first_line;
  }
}

TEST_F(Cli, GoodValuesInBothSpellingsAreAccepted) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--keys", "4", "--clock", "0", "--size", "320x8192",
                                 "--scale", "64", "--mute", "--fullscreen"},
        std::vector<std::string>{"--headless", "--keys=4", "--clock=18446744073", "--size=8192X320",
                                 "--scale=1"}}) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 0) << args[2] << "\n" << r.err;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Cli, WindowThatCannotOpenExitsOneSuggestingHeadless) {
  // No video driver of that name exists, so the window cannot be opened.
  const Result r = run({"--keys", "4"}, {"SDL_VIDEODRIVER=vf-no-such-driver"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("window could not be opened"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// --- Screenshots ---------------------------------------------------------------------------

TEST_F(Cli, MenuScreenshot) {
  const std::string file = path("m.png");
  const Result r = run({"--headless", "--keys", "4", "--screenshot", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Png png = decode(file);
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 480u);
  expect_indexed_16(png, "menu");
  test::expect_menu(png.pixels, 640, 480, 1, "menu screenshot");
}

TEST_F(Cli, ScreenshotFollowsTheSize) {
  const std::string file = path("big.png");
  const Result r = run({"--headless", "--size", "800x600", "--screenshot", file});
  ASSERT_EQ(r.status, 0) << r.err;
  const Png png = decode(file);
  EXPECT_EQ(png.width, 800u);
  EXPECT_EQ(png.height, 600u);
  expect_indexed_16(png, "800x600");
  test::expect_menu(png.pixels, 800, 600, 1, "800x600 screenshot");
}

// Clocks whose seed makes the mixed show's first pick a given generator. randomize seeds with
// the clock's low 16 bits, and the first pick is random(12) + 1 = rand() * 12 / 32768 + 1, with
// rand() the high half of seed * 22695477 + 1 (computed by hand in python3): 99 gives
// rand() = 1516, place 1, leafs; 80 gives rand() = 27704, place 11, hoppy.
constexpr const char* kClockShowingLeafs = "99";
constexpr const char* kClockShowingHoppy = "80";

TEST_F(Cli, EndOfProgramAndScriptRunningOutBothShowTheLastScreen) {
  // Quitting writes the screen as the final closegraph found it: the menu; a script that runs
  // out at the menu's key wait writes the menu as it stands. Same screen, same bytes. The clock
  // is fixed: the mixed show picks its generator from it, and a hopalong picture leaves thick
  // lines for the menu (the next case).
  const std::string reference = path("ref.png");
  ASSERT_EQ(run({"--headless", "--clock", kClockShowingLeafs, "--screenshot", reference}).status,
            0);
  const std::string expected = read_file(reference);
  ASSERT_FALSE(expected.empty());
  for (const char* keys : {"4", "<Esc>", "x", "x4", "1<Esc>", "1<Esc>4", "2<Esc>4"}) {
    const std::string file = path("k.png");
    const Result r =
        run({"--headless", "--clock", kClockShowingLeafs, "--keys", keys, "--screenshot", file});
    EXPECT_EQ(r.status, 0) << keys << "\n" << r.err;
    EXPECT_EQ(read_file(file), expected) << keys;
  }
  // ESC from the show returns to the menu without a graphics restart, so after a hopalong
  // picture the menu's boxes are 3 pixels thick, at the end of the program as well as at a key
  // wait.
  for (const char* keys : {"1<Esc>", "1<Esc>4"}) {
    const std::string file = path("thick.png");
    const Result r =
        run({"--headless", "--clock", kClockShowingHoppy, "--keys", keys, "--screenshot", file});
    EXPECT_EQ(r.status, 0) << keys << "\n" << r.err;
    test::expect_menu(decode(file).pixels, 640, 480, 3, std::string("after hoppy: ") + keys);
  }
  // A script that runs out inside the mixed show shows its picture, not the menu.
  const std::string show = path("show.png");
  ASSERT_EQ(run({"--headless", "--clock", "99", "--keys", "1", "--screenshot", show}).status, 0);
  EXPECT_NE(read_file(show), expected);
  expect_indexed_16(decode(show), "mixed show");
}

TEST_F(Cli, SameArgumentsGiveTheSameBytes) {
  for (const char* keys : {"4", "1", "1 p", "2"}) {
    const std::string a = path("a.png"), b = path("b.png");
    for (const std::string& file : {a, b})
      ASSERT_EQ(
          run({"--headless", "--clock", "123456", "--keys", keys, "--screenshot", file}).status, 0)
          << keys;
    const std::string bytes = read_file(a);
    EXPECT_EQ(bytes, read_file(b)) << keys;
    EXPECT_EQ(bytes.find("tIME"), std::string::npos) << keys << ": no time chunk";
  }
}

TEST_F(Cli, ScreenshotNameEndsInPngInAnyCase) {
  for (const char* name : {"a.PNG", "b.Png", ".png"}) {
    const Result r = run({"--headless", "--keys", "4", "--screenshot", path(name)});
    EXPECT_EQ(r.status, 0) << name << "\n" << r.err;
    expect_indexed_16(decode(path(name)), name);
  }
}

TEST_F(Cli, ClosedStandardOutputChangesNothing) {
  // The bell rings after the capture, into a pipe whose reader has gone.
  const Result r =
      run({"--headless", "--keys", "1<Tab>" + path("pic") + "<Enter><Esc>4"}, {}, true);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "vgafractals: saved " + path("pic.pcx") + " (640 x 460)\n");
  EXPECT_TRUE(std::ifstream(path("pic.pcx")).good());
  // A screenshot into that pipe (through a link to the program's own standard output) fails
  // with the system's reason, and the link stays.
  std::filesystem::create_symlink("/proc/self/fd/1", path("out.png"));
  const Result shot = run({"--headless", "--keys", "4", "--screenshot", path("out.png")}, {}, true);
  EXPECT_EQ(shot.status, 1);
  EXPECT_NE(shot.err.find(std::strerror(EPIPE)), std::string::npos) << shot.err;
  EXPECT_TRUE(std::filesystem::is_symlink(path("out.png")));
}

TEST_F(Cli, UnwritableScreenshotExitsOne) {
  std::filesystem::create_directory(path("folder.png"));
  for (const std::string& file : {path("missing/m.png"), path("folder.png")}) {
    const Result r = run({"--headless", "--keys", "4", "--screenshot", file});
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_NE(r.err.find("could not write the screenshot '" + file + "'"), std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_directory(path("folder.png")));
  EXPECT_FALSE(std::ifstream(path("missing/m.png")).good());
  // Control and non-ASCII bytes of the name are shown escaped.
  const Result r =
      run({"--headless", "--keys", "4", "--screenshot", path("missing/\x1B[31m\xC3\xA9.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(path("missing/\\x1B[31m\\xC3\\xA9.png")), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vf
