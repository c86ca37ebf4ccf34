// The base layer's state every test must leave as it found it. A notice the base layer says once
// per process (where the runtime folder went instead of /tmp) is forgotten after the test that made
// it said, so a later test that looks for it sees it as a new process would. Linked into every test
// program (cmake/Skarn.cmake).
#include <string>

#include "platform/base/Roots.h"
#include "testing/StateChecks.h"

namespace skarn::testing {
namespace {

std::string runtimeNotices() {
  return Roots::runtimeNoticesSaid() ? "the runtime folder's notice said" : "";
}

const bool registered = [] {
  StateChecks::add({"the base layer's notices said once per process", &runtimeNotices,
                    &Roots::forgetRuntimeNotices, false});
  return true;
}();

}  // namespace
}  // namespace skarn::testing
