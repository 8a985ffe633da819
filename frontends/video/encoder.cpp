/*
 * Turns queued screen pictures into a video file through FFmpeg. start() opens the file, the muxer
 * and the encoder, writes the header and launches the worker. add() queues pictures; the worker
 * paints each one once and sends it as often as its count says, and the packets reach the file
 * through write_packet() and seek(). The queue and the ending flag are shared under one lock,
 * while the FFmpeg objects and the first error belong to the worker until it is joined. Only
 * finish() writes the trailer and commits the file.
 */
#include "frontends/video/encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "files/printable.h"
#include "files/safe_file.h"
#include "frontends/video/frame_planes.h"
#include "keep/messages.h"

namespace vf {
namespace {

// Frames waiting for the encoder (each with its repeat count) before add() waits for it: a
// window's video never holds more than this many copies of the screen.
constexpr std::size_t kMostQueued = 32;
constexpr std::size_t kIoBuffer = 64 * 1024;
constexpr auto kProgressEvery = std::chrono::milliseconds(250);

struct Kind {
  const char* ending;
  const char* container;  // FFmpeg's muxer
  const char* encoder;
  AVPixelFormat format;
  // 4:2:0 keeps one chroma sample for 2 x 2 pixels, so frame_side() is told of it when it works
  // out the frame's sides.
  bool halved_chroma;
};

constexpr Kind kKinds[] = {
    {".mp4", "mp4", "libx264", AV_PIX_FMT_YUV420P, true},
    {".webm", "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, true},
    {".mkv", "matroska", "ffv1", AV_PIX_FMT_BGR0, false},
};

const Kind* kind_of(const std::string& path) {
  std::string lower = path;
  // Lowers A to Z only, whatever the locale: "Clip.MP4" matches ".mp4".
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const Kind& k : kKinds)
    if (lower.ends_with(k.ending)) return &k;
  return nullptr;
}

std::string av_error(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

class FfmpegVideo final : public VideoSink {
 public:
  explicit FfmpegVideo(const VideoOptions& o) : options_(o), scale_(video_scale(o)) {}
  ~FfmpegVideo() override;

  bool start(std::string& error);
  void add(std::shared_ptr<const VideoFrame> frame, long long count) override;
  long long frames() const override { return added_; }
  bool finish(std::string& error) override;

 private:
  struct Queued {
    std::shared_ptr<const VideoFrame> frame;
    long long count;
  };

  static int write_packet(void* self, std::uint8_t* data, int size);
  static std::int64_t seek(void* self, std::int64_t offset, int whence);
  void work();
  bool encode_frame(const VideoFrame& frame, long long count);
  bool send(const AVFrame* frame);
  bool fail(const std::string& why);
  void progress(bool last);

  VideoOptions options_;
  int scale_;
  const Kind* kind_ = nullptr;
  int frame_w_ = 0, frame_h_ = 0;
  SafeFile file_;
  std::int64_t position_ = 0;  // where the file is written next
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVPacket* packet_ = nullptr;
  // The number of the next frame, which is also its time in units of 1 / fps.
  std::int64_t pts_ = 0;
  bool header_written_ = false;

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Queued> queue_;
  bool ending_ = false;
  long long added_ = 0;  // program side
  std::thread worker_;

  // Encoder thread.
  std::string error_;
  std::chrono::steady_clock::time_point last_progress_{};
  bool progress_shown_ = false;
};

FfmpegVideo::~FfmpegVideo() {
  // The worker uses everything freed below, so it is joined first. Without a finish() it still
  // encodes what is queued, but the file is not committed. After a failed start() there is no
  // worker, and the pointers not yet set are null, which the calls below accept.
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      ending_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  av_packet_free(&packet_);
  av_frame_free(&picture_);
  avcodec_free_context(&codec_);
  if (format_) avformat_free_context(format_);
  if (io_) {
    // Freed through io_, because FFmpeg may have replaced the buffer it was given.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
}

int FfmpegVideo::write_packet(void* self, std::uint8_t* data, int size) {
  auto* v = static_cast<FfmpegVideo*>(self);
  if (!v->file_.write(data, static_cast<std::size_t>(size))) return AVERROR(v->file_.error());
  // Counted here because seek() needs it to resolve offsets relative to the current place.
  v->position_ += size;
  return size;
}

std::int64_t FfmpegVideo::seek(void* self, std::int64_t offset, int whence) {
  auto* v = static_cast<FfmpegVideo*>(self);
  // The force bit is only a hint, and left in it would keep whence from matching the values below.
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return -1;  // not known while the file is written
  const std::int64_t to = whence == SEEK_CUR ? v->position_ + offset : offset;
  if (whence != SEEK_SET && whence != SEEK_CUR) return AVERROR(EINVAL);
  if (!v->file_.seek(to)) return AVERROR(v->file_.error());
  v->position_ = to;
  return to;
}

bool FfmpegVideo::start(std::string& error) {
  kind_ = kind_of(options_.path);
  if (!kind_) {
    error = video_kind_error(options_.path);
    return false;
  }
  frame_w_ = frame_side(options_.width, scale_, kind_->halved_chroma);
  frame_h_ = frame_side(options_.height, scale_, kind_->halved_chroma);
  if (frame_w_ > kMaxVideoSide || frame_h_ > kMaxVideoSide) {
    error = "a video of " + std::to_string(frame_w_) + " x " + std::to_string(frame_h_) +
            " pixels is too large (at most " + std::to_string(kMaxVideoSide) +
            " on each axis): try a smaller --video-scale";
    return false;
  }
  av_log_set_level(AV_LOG_ERROR);
  const AVCodec* encoder = avcodec_find_encoder_by_name(kind_->encoder);
  if (!encoder) {
    error = std::string("FFmpeg has no ") + kind_->encoder + " encoder here";
    return false;
  }
  // Opened only after the checks above, so a refused size or an absent encoder ends the start
  // before the path is opened.
  if (!file_.open(options_.path)) {
    error = std::strerror(file_.error());
    return false;
  }
  int r = avformat_alloc_output_context2(&format_, nullptr, kind_->container, nullptr);
  if (r < 0 || !format_) {
    error = "cannot start the container: " + av_error(r);
    return false;
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  io_ = avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, &write_packet,
                           file_.seekable() ? &seek : nullptr);
  if (!buffer || !io_) {
    // Without io_ the buffer has no other owner; once io_ exists, the destructor frees both.
    if (!io_) av_free(buffer);
    error = "out of memory";
    return false;
  }
  io_->seekable = file_.seekable() ? AVIO_SEEKABLE_NORMAL : 0;
  format_->pb = io_;
  // Marks pb as the caller's own, so FFmpeg leaves closing it to the destructor.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;

  codec_ = avcodec_alloc_context3(encoder);
  stream_ = avformat_new_stream(format_, nullptr);
  picture_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!codec_ || !stream_ || !picture_ || !packet_) {
    error = "out of memory";
    return false;
  }
  codec_->width = frame_w_;
  codec_->height = frame_h_;
  codec_->pix_fmt = kind_->format;
  // One tick is one frame, which lets pts_ simply count frames.
  codec_->time_base = {1, options_.fps};
  codec_->framerate = {options_.fps, 1};
  // At most ten seconds between key frames (300 frames at 30 a second), which bounds how far a
  // player must decode after a jump.
  codec_->gop_size = 10 * options_.fps;
  codec_->thread_count = 0;  // as many as the encoder finds useful
  if (kind_->halved_chroma) {
    // Tells players how to turn the YUV back into colours; these tags have to agree with what
    // fill_yuv420() writes, or the colours shift.
    codec_->color_range = AVCOL_RANGE_MPEG;
    codec_->colorspace = AVCOL_SPC_SMPTE170M;
    codec_->color_primaries = AVCOL_PRI_SMPTE170M;
    codec_->color_trc = AVCOL_TRC_SMPTE170M;
  }
  // Such containers keep the codec's headers once, in their own header; the encoder must know this
  // before it is opened.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* settings = nullptr;
  if (encoder->id == AV_CODEC_ID_H264) {
    av_dict_set(&settings, "preset", "veryfast", 0);
    av_dict_set(&settings, "crf", "18", 0);
  } else if (encoder->id == AV_CODEC_ID_VP9) {
    // With a bit rate of 0, VP9 takes crf as a constant quality instead of a limit under a target
    // rate.
    codec_->bit_rate = 0;
    av_dict_set(&settings, "crf", "24", 0);
    av_dict_set(&settings, "deadline", "realtime", 0);
    av_dict_set(&settings, "cpu-used", "8", 0);
    av_dict_set(&settings, "row-mt", "1", 0);
  } else {
    // Level 3 selects the FFV1 version that can carry a checksum for each slice, which slicecrc
    // turns on.
    av_dict_set(&settings, "level", "3", 0);
    av_dict_set(&settings, "slicecrc", "1", 0);
  }
  r = avcodec_open2(codec_, encoder, &settings);
  av_dict_free(&settings);
  if (r < 0) {
    error = std::string("cannot start the ") + kind_->encoder + " encoder: " + av_error(r);
    return false;
  }
  // Copied after the encoder is opened, since opening it fills in the headers the muxer needs.
  r = avcodec_parameters_from_context(stream_->codecpar, codec_);
  // Only a request: avformat_write_header() may choose another time base, which is why send()
  // rescales each packet.
  stream_->time_base = codec_->time_base;
  stream_->avg_frame_rate = codec_->framerate;
  picture_->format = kind_->format;
  picture_->width = frame_w_;
  picture_->height = frame_h_;
  if (r >= 0) r = av_frame_get_buffer(picture_, 0);
  AVDictionary* muxing = nullptr;
  // A pipe cannot be written back: the MP4 then comes in fragments, each complete in itself.
  if (!file_.seekable() && encoder->id == AV_CODEC_ID_H264)
    av_dict_set(&muxing, "movflags", "frag_keyframe+empty_moov", 0);
  if (r >= 0) r = avformat_write_header(format_, &muxing);
  av_dict_free(&muxing);
  if (r < 0) {
    error = file_.ok() ? "cannot start the video: " + av_error(r)
                       : std::string(std::strerror(file_.error()));
    return false;
  }
  header_written_ = true;
  // Started last, when everything it uses is ready, so the error returns above leave no thread
  // behind.
  worker_ = std::thread([this] { work(); });
  return true;
}

void FfmpegVideo::add(std::shared_ptr<const VideoFrame> frame, long long count) {
  if (count <= 0 || !frame) return;
  added_ += count;
  std::unique_lock<std::mutex> hold(lock_);
  // Compares the pointer, not the pixels: the same picture added for 10 frames and then 5 is one
  // entry of 15. This path needs neither a free place nor a wake-up, as the queue is not empty.
  if (!queue_.empty() && queue_.back().frame == frame) {
    queue_.back().count += count;
    return;
  }
  // Waits while the queue is full, which holds the caller to the encoder's pace.
  changed_.wait(hold, [this] { return queue_.size() < kMostQueued; });
  queue_.push_back({std::move(frame), count});
  hold.unlock();
  changed_.notify_all();
}

void FfmpegVideo::work() {
  for (;;) {
    Queued next;
    {
      std::unique_lock<std::mutex> hold(lock_);
      changed_.wait(hold, [this] { return ending_ || !queue_.empty(); });
      // Woken with an empty queue means ending_ is set; checking the queue rather than the flag
      // gets every queued picture handled first.
      if (queue_.empty()) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is already released, so add() can go on while this picture is encoded. The one
    // condition variable serves both sides.
    changed_.notify_all();
    // After an error pictures are still taken off and dropped; if the worker stopped instead,
    // add() could wait forever on a full queue.
    if (error_.empty()) encode_frame(*next.frame, next.count);
    progress(false);
  }
}

bool FfmpegVideo::fail(const std::string& why) {
  // The first error is kept, since later ones tend to follow from it, and the file's own reason is
  // preferred to FFmpeg's. The result is always false, so callers can return it directly.
  if (error_.empty()) error_ = file_.ok() ? why : std::string(std::strerror(file_.error()));
  return false;
}

bool FfmpegVideo::encode_frame(const VideoFrame& frame, long long count) {
  const std::size_t screen =
      static_cast<std::size_t>(options_.width) * static_cast<std::size_t>(options_.height);
  if (frame.pixels.size() < screen) return fail("a frame of the wrong size");
  // The encoder may still hold the buffers of the last picture sent; this gives picture_ fresh
  // ones in that case, so painting does not alter earlier frames.
  const int r = av_frame_make_writable(picture_);
  if (r < 0) return fail("cannot make a frame: " + av_error(r));
  const PlaneSource source{frame.pixels.data(), options_.width, options_.height, &frame.palette,
                           scale_};
  if (kind_->format == AV_PIX_FMT_BGR0) {
    fill_bgr0(source, picture_->data[0], picture_->linesize[0], frame_w_, frame_h_);
  } else {
    fill_yuv420(source, picture_->data[0], picture_->linesize[0], picture_->data[1],
                picture_->data[2], picture_->linesize[1], frame_w_, frame_h_);
  }
  for (long long i = 0; i < count; ++i) {
    // The painting is reused with a new time: a count of 3 with pts_ at 7 sends frames 7, 8 and 9.
    picture_->pts = pts_++;
    if (!send(picture_)) return false;
  }
  return true;
}

bool FfmpegVideo::send(const AVFrame* frame) {
  int r = avcodec_send_frame(codec_, frame);
  if (r < 0) return fail("cannot encode: " + av_error(r));
  for (;;) {
    r = avcodec_receive_packet(codec_, packet_);
    // EAGAIN means the encoder wants more input, EOF that it is drained after the null frame.
    // Emptying it each time leaves it ready to accept the next frame.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return fail("cannot encode: " + av_error(r));
    // In milliseconds, for example, frame 3 at 30 a second becomes 100.
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // Takes over the packet's data and leaves packet_ blank for the next round.
    r = av_interleaved_write_frame(format_, packet_);
    if (r < 0) return fail("cannot write: " + av_error(r));
  }
}

void FfmpegVideo::progress(bool last) {
  // Only a terminal gets the line, which the carriage return rewrites in place; logs and pipes
  // stay free of it.
  if (!isatty(fileno(stderr))) return;
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - last_progress_ < kProgressEvery) return;
  last_progress_ = now;
  // 2700 frames at 30 a second are 90 seconds, shown as 1:30.
  const long long seconds = pts_ / options_.fps;
  std::fprintf(stderr, "\rvgafractals: video %s: %lld frames (%lld:%02lld)%s",
               printable(options_.path).c_str(), static_cast<long long>(pts_), seconds / 60,
               seconds % 60, last ? "\n" : "");
  progress_shown_ = !last;
}

bool FfmpegVideo::finish(std::string& error) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  // From here this thread alone uses the encoder and error_, so neither needs the lock.
  if (worker_.joinable()) worker_.join();
  if (error_.empty()) send(nullptr);  // the frames the encoder still holds
  // The trailer comes after the encoder's last packets, and each later step runs only if none
  // before it failed.
  if (error_.empty() && header_written_) {
    const int r = av_write_trailer(format_);
    if (r < 0) fail("cannot end the video: " + av_error(r));
  }
  // Bytes still in FFmpeg's buffer must reach file_ before the commit.
  if (error_.empty()) avio_flush(io_);
  if (error_.empty() && !file_.commit()) fail(std::strerror(file_.error()));
  if (progress_shown_ || isatty(fileno(stderr))) progress(true);
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  report_saved(file_.path(), frame_w_, frame_h_);
  return true;
}

}  // namespace

std::unique_ptr<VideoSink> start_video(const VideoOptions& options, std::string& error) {
  auto video = std::make_unique<FfmpegVideo>(options);
  // On failure the destructor releases whatever start() had already made.
  if (!video->start(error)) return nullptr;
  return video;
}

}  // namespace vf
