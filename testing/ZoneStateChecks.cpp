// The zone library's system zone every test must leave as it found it. The zone it stands for is
// checked: a test that leaves the library in another zone than the one it started in fails. The
// name itself is put back after every test, so that a name the Date Book view copied from the
// local zone (the same zone under another spelling) never outlives the test that made the view:
// a later test that changes the local zone sees the library follow it.
#include <string>

#include "outside/tuvoutility/ZoneTime.h"
#include "testing/StateChecks.h"

namespace skarn::testing {
namespace {

std::string zoneInUse() {
  const auto zone = skarn::zoneByName("");
  return zone ? zone->name() : "an unknown zone";
}

std::string zoneName() {
  return tzuGetSystemTimezone();
}

const bool registered = [] {
  StateChecks::add({"the zone library's system zone (tzuSetSystemTimezone)", &zoneInUse, nullptr});
  StateChecks::add(
      {"the zone library's system zone name", &zoneName, [] { tzuSetSystemTimezone(""); }, false});
  return true;
}();

}  // namespace
}  // namespace skarn::testing
