/*
 * Plays sounds through SDL. The constructor opens a device once only to learn the format SDL
 * grants, then closes it. play opens a device lazily in that format, replaces whatever is queued,
 * and starts a 500 ms SDL timer whose closeWhenDone closes the device once its queue has drained.
 * playFile converts a WAV to that format and beep synthesises a tone, and both hand their bytes to
 * play. One mutex is shared with the timer callback.
 */
#include "platform/ui/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/Display.h"
#include "platform/ui/SdlLibrary.h"

namespace skarn {

namespace {
constexpr Uint32 kCloseCheckMs = 500;
}  // namespace

SdlAudio::SdlAudio() {
  // Under any other backend m_usable stays false, so playFile and beep queue nothing.
  if (Display::requested() != Display::Backend::Sdl) return;
  // The termination signals are the session end's (SDL would take them when its audio starts first).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!probe) return;
  // The probe device is closed at once; only the format it was given is kept.
  SDL_CloseAudioDevice(probe);
  m_usable = true;
  m_format = got.format;
  m_channels = got.channels;
  m_frequency = got.freq;
}

SdlAudio::~SdlAudio() {
  std::lock_guard lock(m_mutex);
  // The pending close check is cancelled; the device itself is left as it is.
  if (m_closer) SDL_RemoveTimer(m_closer);
  m_closer = 0;
}

void SdlAudio::play(const std::vector<uint8_t>& samples) {
  std::lock_guard lock(m_mutex);
  if (!m_device) {
    SDL_AudioSpec spec{};
    spec.freq = m_frequency;
    spec.format = static_cast<SDL_AudioFormat>(m_format);
    spec.channels = static_cast<Uint8>(m_channels);
    spec.samples = 1024;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (!m_device) return;
  }
  // Clearing first makes a new sound replace the one playing rather than follow it.
  SDL_ClearQueuedAudio(m_device);
  SDL_QueueAudio(m_device, samples.data(), static_cast<Uint32>(samples.size()));
  SDL_PauseAudioDevice(m_device, 0);
  // Only one timer runs at a time. Returning the interval keeps it running, and returning 0 stops
  // it, as SDL timers do.
  if (!m_closer)
    m_closer = SDL_AddTimer(
        kCloseCheckMs,
        [](Uint32 interval, void* self) {
          return static_cast<SdlAudio*>(self)->closeWhenDone() ? interval : 0u;
        },
        this);
}

bool SdlAudio::closeWhenDone() {
  std::lock_guard lock(m_mutex);
  // While queued bytes remain, the device stays open and the timer fires again.
  if (m_device && SDL_GetQueuedAudioSize(m_device) > 0) return true;
  if (m_device) SDL_CloseAudioDevice(m_device);
  m_device = 0;
  m_closer = 0;
  return false;
}

bool SdlAudio::playFile(const std::string& path) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // A file SDL cannot load returns false; a loaded file on an unusable device returns true with
  // nothing played.
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) return false;
  bool ok = true;
  if (usable()) {
    std::vector<Uint8> bytes;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, static_cast<SDL_AudioFormat>(m_format),
                          static_cast<Uint8>(m_channels), m_frequency) < 0) {
      ok = false;
    } else {
      // The buffer is sized length × len_mult because SDL_ConvertAudio converts in place and may
      // grow the data.
      bytes.assign(static_cast<size_t>(length) * std::max(1, cvt.len_mult), 0);
      std::copy(buffer, buffer + length, bytes.begin());
      cvt.buf = bytes.data();
      cvt.len = static_cast<int>(length);
      if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) ok = false;
      // The bytes are cut to the converted length, or to the original length when no conversion
      // was needed.
      bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : length));
    }
    if (ok) play(bytes);
  }
  SDL_FreeWAV(buffer);
  return ok;
}

void SdlAudio::beep(UINT type) {
  if (!usable()) return;
  // MB_ICONHAND plays 440 Hz, MB_ICONEXCLAMATION 660 Hz, and any other type 880 Hz.
  double frequency = type == MB_ICONHAND ? 440.0 : type == MB_ICONEXCLAMATION ? 660.0 : 880.0;
  // The tone lasts an eighth of a second: 5512 frames at 44100 Hz.
  int frames = m_frequency / 8;
  std::vector<Sint16> pcm(static_cast<size_t>(frames) * m_channels);
  for (int i = 0; i < frames; ++i) {
    // Each frame's sample is written into every channel, interleaved.
    auto v = static_cast<Sint16>(6000 * std::sin(2 * std::numbers::pi * frequency * i / m_frequency));
    for (int c = 0; c < m_channels; ++c) pcm[static_cast<size_t>(i) * m_channels + c] = v;
  }
  play(std::vector<Uint8>(reinterpret_cast<const Uint8*>(pcm.data()),
                          reinterpret_cast<const Uint8*>(pcm.data() + pcm.size())));
}

void SdlAudio::stop() {
  std::lock_guard lock(m_mutex);
  // Stopping only empties the queue; the timer closes the device at its next check.
  if (m_device) SDL_ClearQueuedAudio(m_device);
}

bool SdlAudio::playing() const {
  std::lock_guard lock(m_mutex);
  return m_device && SDL_GetQueuedAudioSize(m_device) > 0;
}

}  // namespace skarn

skarn::AudioOutput* SkarnSdlAudio() {
  // One instance is made on the first call and shared by every later caller.
  static skarn::SdlAudio audio;
  return &audio;
}
