// Writing output files without harming what was at the path: a failed PNG or PCX write leaves
// a file, a link and a device as they were, and gives the operating system's reason; devices
// and pipes are written directly; names the program chooses never replace a file.
#include "files/safe_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capture/save1pcx.h"
#include "dos/end_request.h"
#include "dos/graphics.h"
#include "files/png.h"
#include "tests/harness.h"
#include "tests/temp_folder.h"

namespace vf {
namespace {

namespace fs = std::filesystem;
using test::Folder;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> names_in(const Folder& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

// A screen that compresses badly, so that its PNG and PCX files are tens of kilobytes.
void draw_noise() {
  std::uint32_t state = 12345;
  for (int y = 0; y <= getmaxy(); ++y)
    for (int x = 0; x <= getmaxx(); ++x) {
      state = state * 1103515245u + 12345u;
      putpixel(x, y, static_cast<int>(state >> 28));
    }
}

// While it lives, files of this process cannot grow past `bytes` (a write beyond fails with
// EFBIG instead of raising SIGXFSZ): a disk that fills up in the middle of a file.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0) << std::strerror(errno);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

// The two outputs a user names: the --screenshot PNG and a PCX capture. Each writes the noise
// screen to `path` (a capture's name is typed without its extension) and returns false with
// the message on standard error when it fails (a capture's line there otherwise says it saved).
struct Output {
  const char* name;
  const char* extension;
  std::function<bool(const std::string& stem, std::string& message)> write;
};

bool write_png(const std::string& stem, std::string& message) {
  test::start({});
  draw_noise();
  std::string error;
  const bool ok =
      write_screenshot_png(stem + ".png", screen_pixels(), screen_width(), screen_height(), error);
  message = error;
  return ok;
}

bool write_pcx(const std::string& stem, std::string& message) {
  testing::internal::CaptureStderr();
  const auto o = test::run({.keys = stem + "<Enter>"}, [] {
    draw_noise();
    save1pcx();
    return 0;
  });
  message = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(o.returned);
  return message == "vgafractals: saved " + stem + ".pcx (640 x 460)\n";
}

const Output kOutputs[] = {{"PNG", ".png", write_png}, {"PCX", ".pcx", write_pcx}};

TEST(SafeWrite, AFailedWriteLeavesWhatWasThere) {
  for (const Output& out : kOutputs) {
    SCOPED_TRACE(out.name);
    const std::string ext = out.extension;
    Folder dir;
    write_text(dir / ("kept" + ext), "the file that was there");
    write_text(dir / ("real" + ext), "the file behind the link");
    fs::create_symlink("real" + ext, dir / ("link" + ext));
    fs::create_symlink("/dev/full", dir / ("full" + ext));
    const std::set<std::string> before = names_in(dir);
    struct Case {
      const char* stem;
      int error;
    } const cases[] = {
        {"kept", EFBIG},  // the disk fills up in the middle of the file
        {"link", EFBIG},
        {"full", ENOSPC},  // a device that is always full: written directly, never removed
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.stem);
      std::string message;
      bool ok = true;
      {
        const FileSizeLimit limit(4096);
        ok = out.write(dir / c.stem, message);
      }
      EXPECT_FALSE(ok);
      EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
      EXPECT_EQ(names_in(dir), before) << "a file was removed or left behind";
    }
    EXPECT_EQ(read_file(dir / ("kept" + ext)), "the file that was there");
    EXPECT_EQ(read_file(dir / ("real" + ext)), "the file behind the link");
    EXPECT_TRUE(fs::is_symlink(dir / ("link" + ext)));
    EXPECT_TRUE(fs::is_symlink(dir / ("full" + ext)));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
}

TEST(SafeWrite, LinksStayLinksAndPipesAreWrittenDirectly) {
  for (const Output& out : kOutputs) {
    SCOPED_TRACE(out.name);
    const std::string ext = out.extension;
    Folder dir;
    // A link to a file in another folder: the file it points to gets the picture.
    fs::create_directory(dir / "elsewhere");
    write_text(dir / ("elsewhere/real" + ext), "old");
    fs::create_symlink("elsewhere/real" + ext, dir / ("link" + ext));
    std::string message;
    ASSERT_TRUE(out.write(dir / "link", message)) << message;
    EXPECT_TRUE(fs::is_symlink(dir / ("link" + ext)));
    const std::string picture = read_file(dir / ("elsewhere/real" + ext));
    EXPECT_GT(picture.size(), 1000u);
    // A link that points to no file yet: the file is made where it points.
    fs::create_symlink("elsewhere/new" + ext, dir / ("dangling" + ext));
    ASSERT_TRUE(out.write(dir / "dangling", message)) << message;
    EXPECT_TRUE(fs::is_symlink(dir / ("dangling" + ext)));
    EXPECT_EQ(read_file(dir / ("elsewhere/new" + ext)), picture);
    // A named pipe: the bytes go through it to its reader, and the pipe stays. The reader is
    // there first (a pipe with none is refused); the writer waits for it whenever it is full.
    ASSERT_EQ(mkfifo((dir / ("pipe" + ext)).c_str(), 0600), 0);
    const int reading = open((dir / ("pipe" + ext)).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reading, 0);
    fcntl(reading, F_SETFL, 0);
    // A second writer of the test's own keeps the reader from seeing the end before the
    // program's writer comes.
    const int holding = open((dir / ("pipe" + ext)).c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(holding, 0);
    std::string received;
    std::thread reader([&] {
      char buffer[4096];
      for (ssize_t n; (n = read(reading, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    });
    const bool written = out.write(dir / "pipe", message);
    close(holding);
    reader.join();
    close(reading);
    ASSERT_TRUE(written) << message;
    EXPECT_EQ(received, picture);
    EXPECT_EQ(fs::status(dir / ("pipe" + ext)).type(), fs::file_type::fifo);
    EXPECT_EQ(names_in(dir),
              (std::set<std::string>{"elsewhere", "link" + ext, "dangling" + ext, "pipe" + ext}));
  }
}

// A pipe never holds the program: with no reader it is refused at once, and a write that waits
// for a reader who does not read gives up when the run is asked to end (the window closed).
TEST(SafeWrite, PipesNeverBlock) {
  for (const Output& out : kOutputs) {
    SCOPED_TRACE(out.name);
    const std::string ext = out.extension;
    Folder dir;
    ASSERT_EQ(mkfifo((dir / ("lonely" + ext)).c_str(), 0600), 0);
    std::string message;
    EXPECT_FALSE(out.write(dir / "lonely", message));
    EXPECT_NE(message.find("no reader on the pipe"), std::string::npos) << message;
    EXPECT_EQ(fs::status(dir / ("lonely" + ext)).type(), fs::file_type::fifo);

    ASSERT_EQ(mkfifo((dir / ("slow" + ext)).c_str(), 0600), 0);
    const int never_read = open((dir / ("slow" + ext)).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(never_read, 0);
    std::thread closer([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      request_end(0);
    });
    const bool written = out.write(dir / "slow", message);
    closer.join();
    close(never_read);
    clear_end_request();
    EXPECT_FALSE(written);
    EXPECT_NE(message.find("the run was ended while the file was written"), std::string::npos)
        << message;
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"lonely" + ext, "slow" + ext}));
  }
}

// Runs `check` in a copy of this process as an ordinary user (nobody, when this is root: a
// privileged process may write any file) and expects it to pass.
void as_ordinary_user(const std::function<void()>& check) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(3);
    check();
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// A file is replaced only where it could be written: a read-only file, or one of another user,
// is refused with the system's reason and left as it was. A replaced file keeps its mode, and
// its owner and group where the writer may set them.
TEST(SafeWrite, ReplacingTakesTheTargetsPermissions) {
  for (const Output& out : kOutputs) {
    SCOPED_TRACE(out.name);
    const std::string ext = out.extension;
    Folder dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const bool root = geteuid() == 0;
    if (root) {  // a file of root's that others may read, not write
      write_text(dir / ("roots" + ext), "root's");
      ASSERT_EQ(chmod((dir / ("roots" + ext)).c_str(), 0644), 0);
    }
    as_ordinary_user([&] {
      write_text(dir / ("read-only" + ext), "kept");
      ASSERT_EQ(chmod((dir / ("read-only" + ext)).c_str(), 0444), 0);
      write_text(dir / ("private" + ext), "old");
      ASSERT_EQ(chmod((dir / ("private" + ext)).c_str(), 0640), 0);
      std::string message;
      for (const char* refused : {"read-only", "roots"}) {
        if (!fs::exists(dir / (refused + ext))) continue;
        SCOPED_TRACE(refused);
        const std::string before = read_file(dir / (refused + ext));
        EXPECT_FALSE(out.write(dir / refused, message));
        EXPECT_NE(message.find(std::strerror(EACCES)), std::string::npos) << message;
        EXPECT_EQ(read_file(dir / (refused + ext)), before);
      }
      EXPECT_EQ(mode_of(dir / ("read-only" + ext)), 0444u);
      ASSERT_TRUE(out.write(dir / "private", message)) << message;
      EXPECT_GT(read_file(dir / ("private" + ext)).size(), 1000u);
      EXPECT_EQ(mode_of(dir / ("private" + ext)), 0640u);
    });
    if (!root) continue;  // only a privileged writer may keep another user's ownership
    write_text(dir / ("given" + ext), "nobody's");
    ASSERT_EQ(chown((dir / ("given" + ext)).c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((dir / ("given" + ext)).c_str(), 0604), 0);
    std::string message;
    ASSERT_TRUE(out.write(dir / "given", message)) << message;
    struct stat st {};
    ASSERT_EQ(stat((dir / ("given" + ext)).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"roots" + ext, "read-only" + ext,
                                                    "private" + ext, "given" + ext}));
  }
}

// A run ended at once removes the temporary files of the files being written, and only those.
TEST(SafeWrite, TemporariesOfFilesBeingWrittenCanBeRemoved) {
  Folder dir;
  write_text(dir / "kept.png", "kept");
  {
    SafeFile done, pending;
    ASSERT_TRUE(done.open(dir / "done.png") && done.write("x", 1) && done.commit());
    ASSERT_TRUE(pending.open(dir / "kept.png"));
    ASSERT_TRUE(pending.write("new", 3));
    EXPECT_EQ(names_in(dir).size(), 3u) << "the pending file's temporary one is there";
    remove_safe_file_temporaries();
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"kept.png", "done.png"}));
  }
  EXPECT_EQ(read_file(dir / "kept.png"), "kept");
}

TEST(SafeWrite, NumberedNames) {
  const struct {
    const char* path;
    int n;
    const char* expected;
  } cases[] = {
      {"vgafractals-20261223-203000.png", 2, "vgafractals-20261223-203000-2.png"},
      {"a/shot.png", 13, "a/shot-13.png"},
      {"a.b/shot", 2, "a.b/shot-2"},  // a dot in a folder's name is no extension
      {"shot.tar.gz", 3, "shot.tar-3.gz"},
      {".png", 2, ".png-2"},  // a name that starts with its only dot has no extension
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_name(c.path, c.n), c.expected) << c.path;
}

TEST(SafeWrite, ANameTheProgramChoosesNeverReplacesAFile) {
  Folder dir;
  test::start({});
  draw_noise();
  // Taken already: a file, a link to nowhere, a folder. The fourth try is free.
  write_text(dir / "shot.png", "kept");
  fs::create_symlink("nowhere", dir / "shot-2.png");
  fs::create_directory(dir / "shot-3.png");
  const std::set<std::string> taken = names_in(dir);
  std::vector<std::string> written;
  for (int i = 0; i < 2; ++i) {
    std::string name = dir / "shot.png";
    std::string error;
    ASSERT_TRUE(
        write_new_screenshot_png(name, screen_pixels(), screen_width(), screen_height(), error))
        << error;
    written.push_back(name);
  }
  EXPECT_EQ(written, (std::vector<std::string>{dir / "shot-4.png", dir / "shot-5.png"}));
  EXPECT_EQ(read_file(dir / "shot.png"), "kept");
  EXPECT_TRUE(fs::is_symlink(dir / "shot-2.png"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_TRUE(fs::is_directory(dir / "shot-3.png"));
  std::set<std::string> expected = taken;
  expected.insert({"shot-4.png", "shot-5.png"});
  EXPECT_EQ(names_in(dir), expected) << "no temporary file is left";
  // Both hold the screen, as the --screenshot file of the same screen does.
  std::string error;
  ASSERT_TRUE(write_screenshot_png(dir / "same.png", screen_pixels(), screen_width(),
                                   screen_height(), error));
  EXPECT_EQ(read_file(written[0]), read_file(dir / "same.png"));
  EXPECT_EQ(read_file(written[1]), read_file(dir / "same.png"));
  // A failed write under a chosen name leaves nothing behind.
  std::string name = dir / "missing/shot.png";
  EXPECT_FALSE(
      write_new_screenshot_png(name, screen_pixels(), screen_width(), screen_height(), error));
  EXPECT_EQ(error, std::strerror(ENOENT));
}

}  // namespace
}  // namespace vf
