/*
 * Holds the single shared control as a function-local static.
 */
#include "testing/fakes/addin/TestAddinControl.h"

namespace skarn::testing {

TestAddinControl& TestAddinControl::get() {
  static TestAddinControl control;
  return control;
}

}  // namespace skarn::testing
