/*
 * Makes the process's one backend at the first call: SDL when requested, otherwise null for good.
 */
#include "platform/ui/Backend.h"

#include <memory>

#include "platform/ui/Display.h"
#include "platform/ui/SdlLibrary.h"

namespace skarn {

Backend* Backend::active() {
  static std::unique_ptr<Backend> backend =
      Display::requested() == Display::Backend::Sdl ? SdlLibrary::makeBackend() : nullptr;
  return backend.get();
}

}  // namespace skarn
