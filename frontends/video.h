// Videos of the screen (--video): what a front-end hands over, frame by frame, to the encoder in
// the video module (frontends/video/), which is loaded only when a video is asked for, so that a
// run without one never maps FFmpeg's libraries.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vf {

// One picture of the video: the screen's colour numbers and the colours they were shown in
// (0xRRGGBB; the standard palette, or the one colour cycling shows).
struct VideoFrame {
  std::vector<std::uint8_t> pixels;
  std::array<std::uint32_t, 16> palette{};
};

// The standard palette as VideoFrame keeps it.
std::array<std::uint32_t, 16> standard_video_palette();
// A frame of `pixels` in `palette` (by default the standard one).
std::shared_ptr<const VideoFrame> video_frame(const std::vector<std::uint8_t>& pixels,
                                              const std::array<std::uint32_t, 16>& palette);
std::shared_ptr<const VideoFrame> video_frame(const std::vector<std::uint8_t>& pixels);

struct VideoOptions {
  std::string path;  // ends in .mp4 (H.264), .webm (VP9) or .mkv (lossless FFV1)
  int width = 0;     // the screen's size
  int height = 0;
  int scale = 0;  // each screen pixel becomes scale x scale video pixels; 0: the default
  int fps = 30;   // frames a second
};

inline constexpr int kDefaultVideoFps = 30;
inline constexpr int kMaxVideoFps = 240;
inline constexpr int kMaxVideoSide = 16384;
// The default scale: the least that makes the video at least this wide.
inline constexpr int kDefaultVideoWidth = 1280;
int default_video_scale(int width);
// The scale a video of these options is made at.
inline int video_scale(const VideoOptions& o) {
  return o.scale > 0 ? o.scale : default_video_scale(o.width);
}

// Empty when `path` names a kind of video the program writes (by its ending, any case); else
// why not.
std::string video_kind_error(const std::string& path);

// Takes frames and writes them: an encoder thread of its own does the work, so that adding a
// frame costs about a copy.
class VideoSink {
 public:
  virtual ~VideoSink() = default;
  // `frame` is the next `count` frames of the video. Called from one thread at a time.
  virtual void add(std::shared_ptr<const VideoFrame> frame, long long count) = 0;
  // Frames added so far.
  virtual long long frames() const = 0;
  // Encodes what is still queued and puts the file in place (written beside it until complete);
  // false and the reason when the video could not be written, and then what was at its path is
  // left untouched.
  virtual bool finish(std::string& error) = 0;
};

// Loads the video module and starts the video; nullptr and the reason in `error` when the module
// or FFmpeg cannot be loaded, the program was built without videos, or the file or its encoder
// cannot be started.
std::unique_ptr<VideoSink> open_video_module(const VideoOptions& options, std::string& error);

// The module's one entry point, looked up by this name.
using OpenVideoEntry = VideoSink* (*)(const VideoOptions& options, std::string& error);
inline constexpr const char* kOpenVideoEntry = "vf_open_video";

}  // namespace vf
