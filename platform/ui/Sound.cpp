// PlaySound and MessageBeep: SDL audio on the sdl display, a record of the calls always.
#include "platform/ui/Sound.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/base/PathMap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Display.h"
#include "platform/ui/Headless.h"

namespace {

std::mutex g_mutex;
std::vector<skarn::PlayedSound> g_played;
std::vector<UINT> g_beeps;

// A sound ready for the device: samples in the device's format.
struct Samples {
  std::vector<Uint8> bytes;
};

// The audio device, opened on first use (only on the sdl display). Guarded by g_mutex.
class Audio {
 public:
  static Audio& get() {
    static Audio audio;
    return audio;
  }
  bool usable() const { return device_ != 0; }
  const SDL_AudioSpec& spec() const { return spec_; }

  // Stops what plays and queues the samples.
  void play(const Samples& s) {
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, s.bytes.data(), static_cast<Uint32>(s.bytes.size()));
    SDL_PauseAudioDevice(device_, 0);
  }
  void stop() {
    if (device_) SDL_ClearQueuedAudio(device_);
  }
  bool playing() const { return device_ && SDL_GetQueuedAudioSize(device_) > 0; }

 private:
  Audio() {
    if (skarn::Display::requested() != skarn::Display::Backend::Sdl) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
  }
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
};

// Reads a WAV file and converts it to the device's format (or checks it only, without a device).
bool loadWav(const std::string& name, Samples* out) {
  std::string path = skarn::PathMap::toLinux(name).string();
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) return false;
  bool ok = true;
  if (out) {
    const SDL_AudioSpec& to = Audio::get().spec();
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, to.format, to.channels, to.freq) < 0) {
      ok = false;
    } else {
      out->bytes.assign(static_cast<size_t>(length) * std::max(1, cvt.len_mult), 0);
      std::copy(buffer, buffer + length, out->bytes.begin());
      cvt.buf = out->bytes.data();
      cvt.len = static_cast<int>(length);
      if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) ok = false;
      out->bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : length));
    }
  }
  SDL_FreeWAV(buffer);
  return ok;
}

// A short tone for a beep, higher for warnings and errors.
Samples tone(UINT type) {
  const SDL_AudioSpec& spec = Audio::get().spec();
  double frequency = type == MB_ICONHAND ? 440.0 : type == MB_ICONEXCLAMATION ? 660.0 : 880.0;
  int frames = spec.freq / 8;
  Samples s;
  std::vector<Sint16> pcm(static_cast<size_t>(frames) * spec.channels);
  for (int i = 0; i < frames; ++i) {
    auto v = static_cast<Sint16>(6000 * std::sin(2 * std::numbers::pi * frequency * i / spec.freq));
    for (int c = 0; c < spec.channels; ++c) pcm[static_cast<size_t>(i) * spec.channels + c] = v;
  }
  s.bytes.assign(reinterpret_cast<const Uint8*>(pcm.data()),
                 reinterpret_cast<const Uint8*>(pcm.data() + pcm.size()));
  return s;
}

bool playLocked(LPCSTR name, DWORD flags) {
  Audio& audio = Audio::get();
  if (!name || (flags & SND_PURGE)) {
    audio.stop();
    return true;
  }
  constexpr DWORD unsupported = SND_MEMORY | SND_LOOP | SND_ALIAS | SND_RESOURCE;
  if (flags & unsupported) return false;
  if ((flags & SND_NOSTOP) && audio.playing()) return false;
  Samples samples;
  if (!loadWav(name, audio.usable() ? &samples : nullptr)) return false;
  if (audio.usable()) audio.play(samples);
  return true;
}

}  // namespace

BOOL PlaySound(LPCSTR pszSound, HMODULE, DWORD fdwSound) {
  bool ok;
  {
    std::lock_guard lock(g_mutex);
    ok = playLocked(pszSound, fdwSound);
    g_played.push_back({pszSound && !(fdwSound & SND_PURGE) ? pszSound : "", fdwSound, ok});
  }
  if (ok && pszSound && !(fdwSound & (SND_ASYNC | SND_PURGE))) {
    // A synchronous sound returns when it has played (never later than a minute).
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard lock(g_mutex);
        if (!Audio::get().playing()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return ok ? TRUE : FALSE;
}

BOOL MessageBeep(UINT type) {
  std::lock_guard lock(g_mutex);
  g_beeps.push_back(type);
  Audio& audio = Audio::get();
  if (audio.usable() && !audio.playing()) audio.play(tone(type));
  return TRUE;
}

namespace skarn {

std::vector<PlayedSound> Sound::takeRecorded() {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_played, {});
}

std::vector<UINT> Headless::takeBeeps() {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_beeps, {});
}

}  // namespace skarn
