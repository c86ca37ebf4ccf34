// Process-wide state a test must leave as it found it, so tests hold when one process runs them
// all. The test main takes a snapshot of each check before every test and again after it; when a
// test leaves a snapshot changed, the check's reset puts the state back so the next test starts
// clean, and a check that is `strict` fails the test, naming what it left. Test-support libraries
// register the checks of their layer (UiStateChecks.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace skarn::testing {

class StateChecks {
 public:
  struct Check {
    std::string name;
    std::function<std::string()> snapshot;  // a text that changes when the state changes
    std::function<void()> reset;            // may be empty
    bool strict = true;
  };

  static void add(Check check);
  static const std::vector<Check>& all();

 private:
  static std::vector<Check>& registry();
};

}  // namespace skarn::testing
