// What the test module ("TestModule.dll" and its variants) records and how it answers. It lives in
// the test host's library, outside the module, so a test reads the record after the module was
// unloaded and sets the answers before the module is loaded.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Base.h"

namespace skarn::testing {

struct TestModuleControl {
  // Answers of the exports.
  UINT priority = 1;
  BOOL initSucceeds = TRUE;
  BOOL barTextSucceeds = TRUE;
  BOOL refusesToLeave = FALSE;  // the view's answer to hint 104
  enum class Check { Consistent, Damaged, Throws } check = Check::Consistent;

  // One line per export call and per host message or hint the module's view received, in order:
  // "InitDLL 59648", "LoadDllText 0", "view 0xBEC1 0 C:\...", "hint 12348", "goto 2 Call Ann" ...
  std::vector<std::string> calls;
  // Automation objects handed out by GetPimDispatch that are still referenced.
  int liveAutomationObjects = 0;

  // The one control (reset it at the start of a test).
  static TestModuleControl& get();
  void reset() { *this = TestModuleControl{}; }
  void record(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace skarn::testing
