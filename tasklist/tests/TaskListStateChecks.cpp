// The To Do module's state a test may leave behind: the object model's changes no view took in
// yet are put back to none after every test, so a later test's view never takes them for its own.
#include <string>

#include "tasklist/module/TaskListModule.h"
#include "testing/StateChecks.h"

namespace skarn::testing {
namespace {

const bool registered = [] {
  StateChecks::add({"the To Do module's object model changes no view took in",
                    [] { return std::to_string(g_automationChanges); }, [] { g_automationChanges = 0; },
                    false});
  return true;
}();

}  // namespace
}  // namespace skarn::testing
