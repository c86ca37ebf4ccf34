/*
 * Keeps every registered check in one function-local static list, created on first use, so checks
 * added during other files' static initialisation find it ready.
 */
#include "testing/StateChecks.h"

#include <utility>

namespace skarn::testing {

std::vector<StateChecks::Check>& StateChecks::registry() {
  static std::vector<Check> checks;
  return checks;
}

void StateChecks::add(Check check) {
  registry().push_back(std::move(check));
}

const std::vector<StateChecks::Check>& StateChecks::all() {
  return registry();
}

}  // namespace skarn::testing
