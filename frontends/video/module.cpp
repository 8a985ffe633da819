// The video module's entry point, which the program looks up when a video is asked for.
#include <type_traits>

#include "frontends/video.h"
#include "frontends/video/encoder.h"

extern "C" vf::VideoSink* vf_open_video(const vf::VideoOptions& options, std::string& error) {
  return vf::start_video(options, error).release();
}

// The entry has the type the program expects.
static_assert(std::is_same_v<decltype(&vf_open_video), vf::OpenVideoEntry>);
