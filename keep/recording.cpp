#include "keep/recording.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "dos/run_journal.h"
#include "files/safe_file.h"

namespace vf {
namespace {

// One item of the recording: a key press (its codes still to be read counted in `unread`), a
// clock reading or a comment line.
struct Item {
  std::string text;
  bool key = true;
  std::size_t unread = 0;
  bool comment = false;
};

struct Recorder {
  bool on = false;
  RecordingHeader header;
  std::vector<Item> items;
  std::size_t length = 0;  // the items of the run's path; those after it are kept for going forward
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

// A new item ends the run's path there: items kept for going forward are dropped.
void add_item(Recorder& r, std::ptrdiff_t at, Item item) {
  r.items.resize(r.length);
  r.items.insert(r.items.begin() + at, std::move(item));
  r.length = r.items.size();
}

void add_key(Recorder& r, std::string text, std::size_t codes) {
  add_item(r, static_cast<std::ptrdiff_t>(r.length), {std::move(text), true, codes});
}

// Where a clock reading or a comment goes: after the key items read so far and the items already
// behind them; before the keys that were pressed but not yet read.
std::size_t after_read_keys(const Recorder& r) {
  std::size_t keys = 0, at = 0;
  for (; at < r.length; ++at) {
    if (r.items[at].key) {
      if (keys == r.keys_read) break;
      ++keys;
    }
  }
  return at;
}

void add_after_read_keys(Recorder& r, Item item) {
  const std::size_t at = after_read_keys(r);
  add_item(r, static_cast<std::ptrdiff_t>(at), std::move(item));
  if (at <= r.reading) ++r.reading;
}

// Items as lines of a script file: as many items to a line as fit in 96 characters, each comment
// on a line of its own.
std::string script_lines(const std::vector<Item>& items, std::size_t from, std::size_t to) {
  std::string text, line;
  for (std::size_t i = from; i < to; ++i) {
    const Item& item = items[i];
    if (!line.empty() && (item.comment || line.size() + item.text.size() > 96)) {
      text += line + "\n";
      line.clear();
    }
    if (item.comment) {
      text += item.text + "\n";
      continue;
    }
    line += item.text;
  }
  if (!line.empty()) text += line + "\n";
  return text;
}

}  // namespace

void start_recording(std::string comments) {
  start_recording(RecordingHeader([comments](const std::string&) { return comments; }));
}

void start_recording(RecordingHeader header) {
  the_recorder = Recorder{};
  the_recorder.on = true;
  the_recorder.header = std::move(header);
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
  if (calls >= 0)
    add_item(r, static_cast<std::ptrdiff_t>(r.length),
             {"<after " + std::to_string(calls) + "><close>", false, 0});
}

void record_read() {
  Recorder& r = the_recorder;
  if (!r.on) return;
  while (r.reading < r.length && !(r.items[r.reading].key && r.items[r.reading].unread > 0))
    ++r.reading;
  if (r.reading == r.length) return;
  if (--r.items[r.reading].unread == 0) ++r.keys_read;
}

void record_clock(std::int64_t seconds) {
  Recorder& r = the_recorder;
  if (!r.on) return;
  add_after_read_keys(r, Item{"<clock " + std::to_string(seconds) + ">", false, 0});
}

void record_comment(const std::string& text) {
  Recorder& r = the_recorder;
  if (!r.on) return;
  add_after_read_keys(r, Item{"# " + text, false, 0, true});
}

std::size_t recording_length() {
  return the_recorder.length;
}

std::size_t recording_items() {
  return the_recorder.items.size();
}

void set_recording_length(std::size_t length) {
  Recorder& r = the_recorder;
  r.length = std::min(length, r.items.size());
  r.keys_read = 0;
  for (std::size_t i = 0; i < r.length; ++i) {
    if (r.items[i].key) {
      r.items[i].unread = 0;
      ++r.keys_read;
    }
  }
  r.reading = r.length;
}

std::string recording_script(std::size_t from, std::size_t to) {
  const Recorder& r = the_recorder;
  to = std::min(to, r.items.size());
  return from < to ? script_lines(r.items, from, to) : std::string();
}

std::string recording_text(const std::string& file) {
  const Recorder& r = the_recorder;
  return (r.header ? r.header(file) : std::string()) + script_lines(r.items, 0, r.length);
}

bool write_recording(const std::string& path, std::string& error) {
  const std::string text = recording_text(path);
  SafeFile file;
  if (file.open(path) && file.write(text.data(), text.size()) && file.commit()) return true;
  error = file.reason();
  return false;
}

}  // namespace vf
