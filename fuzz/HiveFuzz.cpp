// Parses arbitrary text as a registry hive: it is refused with a format error or, once accepted,
// its serialised form must parse again, to the very same keys and values.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/base/RegistryHive.h"

namespace {

bool sameValues(const skarn::RegistryKey& a, const skarn::RegistryKey& b) {
  if (a.values().size() != b.values().size()) return false;
  for (size_t i = 0; i < a.values().size(); ++i) {
    const skarn::RegistryValue& x = a.values()[i];
    const skarn::RegistryValue& y = b.values()[i];
    if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
  }
  return true;
}

// Names spelt alike, values alike and in the same order, sub-keys alike in the same order. Depth is
// bounded by RegistryHive::kMaxDepth, so this recursion is too.
bool sameKey(const skarn::RegistryKey& a, const skarn::RegistryKey& b) {
  if (a.name() != b.name() || !sameValues(a, b) || a.subkeys().size() != b.subkeys().size()) return false;
  for (size_t i = 0; i < a.subkeys().size(); ++i)
    if (!sameKey(a.subkeys()[i], b.subkeys()[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<skarn::RegistryHive> hive;
  try {
    hive = skarn::RegistryHive::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const skarn::RegistryFormatError&) {
    return 0;
  }
  // The same keys and values read back from the text written imply the same text written again
  // (the writer is a function of them), without writing that text a second time: a key 512 levels
  // deep is written as 264 KB.
  try {
    skarn::RegistryHive again = skarn::RegistryHive::parse(hive->serialize());
    if (!sameKey(hive->root(), again.root())) std::abort();
  } catch (const skarn::RegistryFormatError&) {
    std::abort();  // what the writer wrote must read back
  }
  return 0;
}
