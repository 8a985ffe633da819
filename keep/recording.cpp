#include "keep/recording.h"

#include <cstring>
#include <deque>

#include "dos/run_journal.h"
#include "files/safe_file.h"

namespace vf {
namespace {

// One item of the recording: a key press (its codes still to be read counted in `unread`) or a
// clock reading.
struct Item {
  std::string text;
  bool key = true;
  std::size_t unread = 0;
};

struct Recorder {
  bool on = false;
  std::string comments;
  std::vector<Item> items;
  std::size_t keys_read = 0;  // key items whose codes the program has read completely
  std::size_t reading = 0;    // index in `items` of the key item being read
};

Recorder the_recorder;

// The recording follows the keyboard and the clock through the DOS library's journal.
struct RecorderJournal : RunJournal {
  void press(const std::vector<std::uint8_t>& codes, int quiet) override {
    record_press(codes, quiet);
  }
  void read() override { record_read(); }
  void close(long long calls) override { record_close(calls); }
  void clock(std::int64_t seconds) override { record_clock(seconds); }
};
RecorderJournal the_journal;

// Scan codes that have a name in the script syntax.
const char* extended_name(std::uint8_t scan) {
  switch (scan) {
    case 72:
      return "Up";
    case 80:
      return "Down";
    case 75:
      return "Left";
    case 77:
      return "Right";
    case 73:
      return "PgUp";
    case 81:
      return "PgDn";
    case 71:
      return "Home";
    case 79:
      return "End";
    case 82:
      return "Ins";
    case 83:
      return "Del";
    default:
      break;
  }
  if (scan >= 59 && scan <= 68) {
    static const char* const kF[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    return kF[scan - 59];
  }
  return nullptr;
}

// A single code as a script item. '#' is written as a number, since a '#' opening a line of a
// script file starts a comment.
std::string code_text(std::uint8_t c) {
  switch (c) {
    case 27:
      return "<Esc>";
    case 9:
      return "<Tab>";
    case 13:
      return "<Enter>";
    case 32:
      return "<Space>";
    case 8:
      return "<BS>";
    case '<':
      return "<lt>";
    case '#':
      return "<35>";
    default:
      break;
  }
  if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
  return "<" + std::to_string(c) + ">";
}

void add_key(Recorder& r, std::string text, std::size_t codes) {
  r.items.push_back({std::move(text), true, codes});
}

}  // namespace

void start_recording(std::string comments) {
  the_recorder = Recorder{};
  the_recorder.on = true;
  the_recorder.comments = std::move(comments);
  attach_run_journal(&the_journal);
}

void stop_recording() {
  if (run_journal() == &the_journal) attach_run_journal(nullptr);
  the_recorder = Recorder{};
}

bool recording() {
  return the_recorder.on;
}

void record_press(const std::vector<std::uint8_t>& codes, int quiet) {
  Recorder& r = the_recorder;
  if (!r.on) return;
  // The first press of the batch is seen when it was seen; each later one is pressed as soon as
  // the one before it has been read, so that the program finds it waiting, as it did.
  std::string moment = quiet >= 0 ? "<after " + std::to_string(quiet) + ">" : "";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == 0 && i + 1 < codes.size()) {  // an extended key: 0, then the scan code
      const std::uint8_t scan = codes[++i];
      if (const char* name = extended_name(scan)) {
        add_key(r, moment + "<" + name + ">", 2);
      } else {
        // No name: the two codes as two presses, the second waiting as the first is read.
        add_key(r, moment + "<0>", 1);
        add_key(r, "<after 0>" + code_text(scan), 1);
      }
    } else {
      add_key(r, moment + code_text(codes[i]), 1);
    }
    moment = "<after 0>";
  }
}

void record_close(long long calls) {
  Recorder& r = the_recorder;
  if (!r.on) return;
  // At a blocking read the run ends there anyway when the keys run out.
  if (calls >= 0) r.items.push_back({"<after " + std::to_string(calls) + "><close>", false, 0});
}

void record_read() {
  Recorder& r = the_recorder;
  if (!r.on) return;
  while (r.reading < r.items.size() && !(r.items[r.reading].key && r.items[r.reading].unread > 0))
    ++r.reading;
  if (r.reading == r.items.size()) return;
  if (--r.items[r.reading].unread == 0) ++r.keys_read;
}

void record_clock(std::int64_t seconds) {
  Recorder& r = the_recorder;
  if (!r.on) return;
  // After the key items read so far and the clock readings already behind them; before the keys
  // that were pressed but not yet read.
  std::size_t keys = 0, at = 0;
  for (; at < r.items.size(); ++at) {
    if (r.items[at].key) {
      if (keys == r.keys_read) break;
      ++keys;
    }
  }
  r.items.insert(r.items.begin() + static_cast<std::ptrdiff_t>(at),
                 Item{"<clock " + std::to_string(seconds) + ">", false, 0});
  if (at <= r.reading) ++r.reading;
}

std::string recording_text() {
  const Recorder& r = the_recorder;
  std::string text = r.comments, line;
  for (const Item& item : r.items) {
    if (!line.empty() && line.size() + item.text.size() > 96) {
      text += line + "\n";
      line.clear();
    }
    line += item.text;
  }
  if (!line.empty()) text += line + "\n";
  return text;
}

bool write_recording(const std::string& path, std::string& error) {
  const std::string text = recording_text();
  SafeFile file;
  if (file.open(path) && file.write(text.data(), text.size()) && file.commit()) return true;
  error = file.reason();
  return false;
}

}  // namespace vf
