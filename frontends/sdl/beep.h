// The audible bell of the window: a short tone through SDL audio. The audio device is opened
// at the first bell; when there is none the bell is silent and nothing fails.
#pragma once

#include <cstdint>
#include <vector>

namespace vf {

class Beeper {
 public:
  explicit Beeper(bool mute) : mute_(mute) {}
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;
  ~Beeper() { close(); }

  void beep();
  void close();

 private:
  bool mute_;
  bool tried_ = false;        // opening the device was attempted
  std::uint32_t device_ = 0;  // SDL audio device id; 0: none
  std::vector<std::int16_t> tone_;
};

}  // namespace vf
