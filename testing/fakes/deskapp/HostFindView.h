// The find-across-modules protocol as the test host drives it: for one search the host gives each
// module view the parameters, starts it from the beginning and takes hits until the view has none
// left; going to a hit tells the view the item. A module view that takes part implements this
// interface (or a test hands the host a look-up that wraps the view in one).
#pragma once

#include "platform/base/Base.h"

namespace skarn::testing {

// One hit: the component slot (set by the host), the item id and two texts (set by the view).
struct FindHit {
  int slot = -1;
  LONG itemId = 0;
  CString first;
  CString second;
};

class HostFindView {
 public:
  virtual ~HostFindView() = default;
  virtual void SetFindParameters(CString& text, int wholeWord, int matchCase) = 0;
  virtual void BeginGlobalFind() = 0;
  // Fills `hit` with the next match and returns TRUE, or returns FALSE when none is left.
  virtual BOOL GlobalFindNext(FindHit* hit, const char* text, int matchCase, int wholeWord) = 0;
  // The item to show when the view is next active; (-1, nullptr) clears it.
  virtual void SetGotoItem(LONG itemId, const char* text) = 0;
};

}  // namespace skarn::testing
