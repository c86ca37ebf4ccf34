/*
 * Loads the library with the sdl display's code on first use and hands out its backend and sound
 * entry points. Both come from one lookup kept for the process.
 */
#include "platform/ui/SdlLibrary.h"

#include <cstdio>
#include <string>

#include "platform/base/ModuleLocator.h"
#include "platform/base/SystemLibrary.h"
#include "platform/ui/Backend.h"

namespace skarn {

namespace {

struct Entries {
  decltype(&SkarnSdlBackend) backend = nullptr;
  decltype(&SkarnSdlAudio) audio = nullptr;
};

// Loaded once and kept for the rest of the process.
const Entries& entries() {
  // Initialised once, even with several threads calling; a failed load leaves both entries null
  // and is never retried.
  static const Entries loaded = [] {
    Entries e;
    auto file = ModuleLocator::findLibrary("PlatformSdl.dll");
    std::string why = "PlatformSdl.dll not found";
    // With no file found, why keeps its default text for the message below.
    void* library = file ? SystemLibrary::open(file->string(), &why) : nullptr;
    if (!library) {
      std::fprintf(stderr, "sdl display: %s\n", why.c_str());
      return e;
    }
    e.backend = reinterpret_cast<decltype(e.backend)>(SystemLibrary::symbol(library, "SkarnSdlBackend"));
    e.audio = reinterpret_cast<decltype(e.audio)>(SystemLibrary::symbol(library, "SkarnSdlAudio"));
    return e;
  }();
  return loaded;
}

}  // namespace

std::unique_ptr<Backend> SdlLibrary::makeBackend() {
  std::unique_ptr<Backend> made;
  // Without the entry point, made stays null.
  if (auto make = entries().backend) make(made);
  return made;
}

AudioOutput* SdlLibrary::audio() {
  auto get = entries().audio;
  return get ? get() : nullptr;
}

}  // namespace skarn
