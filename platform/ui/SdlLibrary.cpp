#include "platform/ui/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

#include "platform/base/ModuleLocator.h"
#include "platform/ui/Backend.h"

namespace skarn {

namespace {

struct Entries {
  decltype(&SkarnSdlBackend) backend = nullptr;
  decltype(&SkarnSdlAudio) audio = nullptr;
};

// Loaded once and kept for the rest of the process.
const Entries& entries() {
  static const Entries loaded = [] {
    Entries e;
    auto file = ModuleLocator::findLibrary("PlatformSdl.dll");
    void* library = file ? ::dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!library) {
      const char* why = file ? ::dlerror() : "PlatformSdl.dll not found";
      std::fprintf(stderr, "sdl display: %s\n", why ? why : "cannot be loaded");
      return e;
    }
    e.backend = reinterpret_cast<decltype(e.backend)>(::dlsym(library, "SkarnSdlBackend"));
    e.audio = reinterpret_cast<decltype(e.audio)>(::dlsym(library, "SkarnSdlAudio"));
    return e;
  }();
  return loaded;
}

}  // namespace

std::unique_ptr<Backend> SdlLibrary::makeBackend() {
  std::unique_ptr<Backend> made;
  if (auto make = entries().backend) make(made);
  return made;
}

AudioOutput* SdlLibrary::audio() {
  auto get = entries().audio;
  return get ? get() : nullptr;
}

}  // namespace skarn
