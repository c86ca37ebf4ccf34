// Parses arbitrary text as a registry hive: it is refused with a format error or, once accepted,
// its serialised form must parse again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/RegistryHive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    skarn::RegistryHive hive = skarn::RegistryHive::parse(text);
    std::string once = hive.serialize();
    std::string twice = skarn::RegistryHive::parse(once).serialize();
    if (once != twice) std::abort();
  } catch (const skarn::RegistryFormatError&) {
  }
  return 0;
}
