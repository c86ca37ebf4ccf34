// PlaySound and MessageBeep: SDL audio on the sdl display, a record of the calls always.
#include "platform/ui/Sound.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/base/PathMap.h"
#include "platform/ui/AudioOutput.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Display.h"
#include "platform/ui/Headless.h"
#include "platform/ui/SdlLibrary.h"

namespace {

std::mutex g_mutex;
std::vector<skarn::PlayedSound> g_played;
std::vector<UINT> g_beeps;
bool g_audioAsked = false;  // SdlLibrary::audio was called (the library loaded or found missing)

// The sound device, its library loaded at the first sound played. Under g_mutex.
skarn::AudioOutput* audio() {
  g_audioAsked = true;
  return skarn::SdlLibrary::audio();
}

// The device when the library is already loaded: stops and beeps need none loaded for them.
skarn::AudioOutput* audioIfLoaded() {
  return g_audioAsked ? audio() : nullptr;
}

bool playLocked(LPCSTR name, DWORD flags) {
  if (!name || (flags & SND_PURGE)) {
    if (skarn::AudioOutput* device = audioIfLoaded()) device->stop();
    return true;
  }
  constexpr DWORD unsupported = SND_MEMORY | SND_LOOP | SND_ALIAS | SND_RESOURCE;
  if (flags & unsupported) return false;
  skarn::AudioOutput* device = audio();
  if (!device) return false;
  if ((flags & SND_NOSTOP) && device->playing()) return false;
  return device->playFile(skarn::PathMap::toLinux(name).string());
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
        if (skarn::AudioOutput* device = audioIfLoaded(); !device || !device->playing()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return ok ? TRUE : FALSE;
}

BOOL MessageBeep(UINT type) {
  std::lock_guard lock(g_mutex);
  g_beeps.push_back(type);
  // Only the sdl display sounds: a headless beep loads nothing.
  if (skarn::Display::requested() != skarn::Display::Backend::Sdl) return TRUE;
  if (skarn::AudioOutput* device = audio(); device && device->usable() && !device->playing())
    device->beep(type);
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
