// Reads arbitrary text as a desktop entry (the shortcut files): what is read must be written and
// read again to the same keys and values; a value set from the input must read back unchanged;
// an Exec line split into arguments must join and split again to the same arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/DesktopEntry.h"

namespace {

using skarn::DesktopEntry;

void roundTrip(const DesktopEntry& entry) {
  std::string once = entry.text();
  auto back = DesktopEntry::parse(once);
  if (!back || back->text() != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto entry = DesktopEntry::parse(text)) {
    roundTrip(*entry);
    std::string exec = entry->value("Exec");
    auto args = DesktopEntry::splitExec(exec);
    if (DesktopEntry::splitExec(DesktopEntry::joinExec(args)) != args) std::abort();
  }
  // The input as a value and as the arguments of a command.
  DesktopEntry made;
  std::string value(text);
  made.set("Comment", value);
  made.set("Exec", DesktopEntry::joinExec({"/usr/bin/prog", value}));
  roundTrip(made);
  auto read = DesktopEntry::parse(made.text());
  if (!read || read->value("Comment") != value) std::abort();
  auto args = DesktopEntry::splitExec(read->value("Exec"));
  if (args != std::vector<std::string>{"/usr/bin/prog", value}) std::abort();
  return 0;
}
