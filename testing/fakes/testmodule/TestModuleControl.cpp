/*
 * Gives the single process-wide TestModuleControl, created on first call.
 */
#include "testing/fakes/testmodule/TestModuleControl.h"

namespace skarn::testing {

TestModuleControl& TestModuleControl::get() {
  static TestModuleControl control;
  return control;
}

}  // namespace skarn::testing
