/*
 * Supplies what a caller needs before and while recording: frames paired with a palette, a default
 * scale, a check of the file name, and the sink itself. The encoder is reached only through an
 * entry point looked up at run time, and a build without videos reports an error instead.
 */
#include <algorithm>
#include <cctype>

#include "files/png.h"
#include "frontends/module_loader.h"
#include "frontends/video.h"

namespace vf {

std::array<std::uint32_t, 16> standard_video_palette() {
  std::array<std::uint32_t, 16> palette{};
  for (int n = 0; n < 16; ++n) {
    const Rgb c = palette_rgb(n);
    palette[static_cast<std::size_t>(n)] = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  return palette;
}

std::shared_ptr<const VideoFrame> video_frame(const std::vector<std::uint8_t>& pixels,
                                              const std::array<std::uint32_t, 16>& palette) {
  // Filled while still mutable, then returned as const, so its holders share a frame they cannot
  // change through that pointer.
  auto frame = std::make_shared<VideoFrame>();
  frame->pixels = pixels;
  frame->palette = palette;
  return frame;
}

std::shared_ptr<const VideoFrame> video_frame(const std::vector<std::uint8_t>& pixels) {
  return video_frame(pixels, standard_video_palette());
}

int default_video_scale(int width) {
  if (width <= 0) return 1;
  // Rounds up, so the scaled width reaches at least kDefaultVideoWidth; a screen one pixel
  // narrower than that gets scale 2.
  return std::max(1, (kDefaultVideoWidth + width - 1) / width);
}

std::string video_kind_error(const std::string& path) {
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* ending : {".mp4", ".webm", ".mkv"}) {
    // An empty result means accepted. The name must be longer than its ending, so ".mp4" alone is
    // refused.
    if (lower.size() > std::string(ending).size() && lower.ends_with(ending)) return {};
  }
  return "it must end in .mp4 (H.264), .webm (VP9) or .mkv (lossless FFV1)";
}

std::unique_ptr<VideoSink> open_video_module(const VideoOptions& options, std::string& error) {
#if VF_VIDEO_BUILT
  const auto open = reinterpret_cast<OpenVideoEntry>(
      load_module_entry(VF_VIDEO_MODULE_FILE, kOpenVideoEntry, "video", error));
  if (!open) return nullptr;
  // The entry returns an owning raw pointer, taken over here; a null one becomes an empty result.
  return std::unique_ptr<VideoSink>(open(options, error));
#else
  (void)options;
  error = "this vgafractals was built without videos";
  return nullptr;
#endif
}

}  // namespace vf
