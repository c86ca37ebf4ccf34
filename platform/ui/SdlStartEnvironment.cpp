#include "platform/ui/SdlStartEnvironment.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace skarn {

// The D-Bus library finds the session bus by its address or as the user bus of the runtime folder;
// with neither it launches one for the display (a fork of this process and a run of dbus-launch).
// SDL's input-method set-up asks for the bus as SDL starts: where there is none to find, SDL is
// told so rather than have one launched, which took every start several milliseconds and could
// leave behind a bus that no input method is on.
bool SdlStartEnvironment::sessionBusToFind() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  return runtime && *runtime && std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ignored);
}

// X's input method composes text (Compose, dead keys) in the character set of the C library's
// locale in which SDL opens it. Where the person's locale is not installed the process stays in
// the C locale, whose characters are ASCII, and everything composed beyond them (œ, ŵ) was
// dropped. All text of the system is UTF-8: the characters' part of the locale becomes the C
// library's own UTF-8 locale then, which every recent C library has.
void SdlStartEnvironment::composeInUtf8() {
  if (std::string_view(nl_langinfo(CODESET)) == "UTF-8") return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name)) return;
}

}  // namespace skarn
