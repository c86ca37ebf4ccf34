// The saved field order: its text form, and orders that could never all be placed.
#include <gtest/gtest.h>

#include "xferkit/CGetImportFields.h"
#include "xferkit/FieldOrder.h"

namespace {

using skarn::xferkit::LoadFieldOrderString;
using skarn::xferkit::SaveFieldOrderString;

TEST(FieldOrder, TokensGoToFieldsInIndexOrder) {
  struct Case {
    const char* order;
    bool accepted;
    const char* saved;  // the memo map's three fields afterwards
  };
  const Case cases[] = {
      {"1,0|0,0|2,1", true, "1,0|0,0|2,1"},
      {"2,1", false, "0,0|1,0|2,0"},  // the untouched third field holds position 2 already
      {"5,1", true, "5,1|1,0|2,0"},   // a gap: the field list shows an empty row there
      {"2,0|0,1|1,0|7,7|9,9", true, "2,0|0,1|1,0"},
      {"", true, "0,0|1,0|2,0"},
      {"0,0|0,0|2,0", false, "0,0|1,0|2,0"},  // two fields at one position
      {"-1,0|1,0|2,0", false, "0,0|1,0|2,0"},
      {"0,0|5000,0|2,0", false, "0,0|1,0|2,0"},
      {"0,0|x,0|2,0", false, "0,0|1,0|2,0"},
      {"0;0|1,0|2,0", false, "0,0|1,0|2,0"},
  };
  for (const Case& c : cases) {
    CGetImportFields engine(kAppMemo, 0, DeviceMPMap, CString(), CString(), kCategoryAll);
    EXPECT_EQ(LoadFieldOrderString(engine, c.order), c.accepted) << c.order;
    EXPECT_EQ(SaveFieldOrderString(engine).str(), c.saved) << c.order;
  }
}

}  // namespace
