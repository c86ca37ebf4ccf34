// The sdl display's code (SdlBackend, SdlAudio) lives in a library of its own, PlatformSdl, with
// SDL and everything SDL brings (sound servers, codecs, Wayland, DRM): loaded when a process first
// needs it, so a headless process never maps them. Its two entry points are found by name.
#pragma once

#include <memory>

namespace skarn {
class AudioOutput;
class Backend;
}  // namespace skarn

extern "C" {
// A new sdl display backend.
void SkarnSdlBackend(std::unique_ptr<skarn::Backend>& made);
// The process's sound device.
skarn::AudioOutput* SkarnSdlAudio();
}

namespace skarn {

class SdlLibrary {
 public:
  // A new backend, or null (with the reason on stderr) when the library cannot be loaded.
  static std::unique_ptr<Backend> makeBackend();
  // The sound device, loading the library at the first call; null when it cannot be loaded.
  static AudioOutput* audio();
};

}  // namespace skarn
