#include "frontends/sdl/beep.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>

namespace vf {
namespace {

// A bell in the manner of a PC speaker: about 800 Hz for an eighth of a second, not loud.
constexpr int kRate = 22050;
constexpr int kHz = 800;
constexpr int kMs = 125;
constexpr int kFadeMs = 10;
constexpr std::int16_t kAmplitude = 6000;

// The tone's samples: 16-bit signed mono at `rate` samples per second, a square wave of `hz`
// lasting `ms` milliseconds, its last milliseconds fading out so that it ends without a click.
std::vector<std::int16_t> bell_tone(int rate, int hz, int ms) {
  const long count = static_cast<long>(rate) * ms / 1000;
  const long fade = std::min<long>(count, static_cast<long>(rate) * kFadeMs / 1000);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) {
    // The phase in half periods: i * 2hz / rate, even halves high, odd halves low.
    const bool high = (i * 2 * hz / rate) % 2 == 0;
    long level = high ? kAmplitude : -kAmplitude;
    if (const long left = count - i; left < fade) level = level * left / fade;
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(level);
  }
  return samples;
}

// ALSA reports every failure of its configuration on standard error itself: on a machine without
// a sound card, opening the audio device printed eight lines of it. The bell is silent there and
// nothing failed, so nothing is printed: the library's handler of such reports is replaced by one
// that drops them. The library is the one SDL loads when it tries ALSA (SDL links it at run time,
// by name); it is loaded here first, so that the handler is in place before SDL's first call.
// Without ALSA there is nothing to quieten.
void silence(const char*, int, const char*, int, const char*, ...) {}

void quieten_alsa() {
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(silence);
  }
  // The reference taken here stays: the handler must stay in place as long as SDL uses the
  // library.
}

}  // namespace

void Beeper::beep() {
  if (mute_) return;
  if (!tried_) {
    tried_ = true;
    quieten_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    tone_ = bell_tone(kRate, kHz, kMs);
    SDL_PauseAudioDevice(device_, 0);
  }
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof tone_[0]));
}

void Beeper::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

}  // namespace vf
