// The video file: frames encoded with FFmpeg's libraries (H.264 in MP4, VP9 in WebM, lossless
// FFV1 in Matroska) on a thread of its own, written through a safe file (beside its name until
// complete).
#pragma once

#include <memory>
#include <string>

#include "frontends/video.h"

namespace vf {

// Starts the video (the file, the encoder, the container's header); nullptr and the reason when
// any of them cannot be started.
std::unique_ptr<VideoSink> start_video(const VideoOptions& options, std::string& error);

}  // namespace vf
