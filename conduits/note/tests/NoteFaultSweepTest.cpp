/*
 * Runs the shared handheld fault sweep against the memo conduit library, describing memo records
 * by their note text. The raw handheld form is the text followed by a NUL.
 */
#include "conduits/common/tests/HandheldFaultSweep.h"
#include "outside/tabula50/CMemTable.h"

namespace skarn::conduit::testing {
namespace {

// Decoding stops at the first NUL, so "Hi" encodes as three bytes and decodes back to "Hi".
SweepedConduit memoConduit() {
  return {"NoteCond.so",
          "memo.dat",
          "MemoDB",
          MakeCreator('m', 'e', 'm', 'o'),
          "Jotter.MPA",
          [] { return std::make_unique<CMemTable>(); },
          [](CDbRecord& r) {
            CString text;
            r.GetNote(text);
            return text;
          },
          [](CDbRecord& r, const char* text) { r.SetNote(text); },
          [](const std::string& text) { return text + '\0'; },
          [](const std::string& data) { return std::string(data.c_str()); }};
}

class NoteFaultSweepTest : public HandheldFaultSweep {
 public:
  NoteFaultSweepTest() : HandheldFaultSweep(memoConduit()) {}
};

TEST_F(NoteFaultSweepTest, EveryFailingHandheldCallLeavesBothSidesAsTheModelSays) {
  sweepBothModes();
  if (!HasFatalFailure()) std::printf("memo sweep: %s\n", size().c_str());
}

TEST_F(NoteFaultSweepTest, AFailedPurgeWhileTheHandheldOverwritesFailsTheRunAndArchivesOnce) {
  purgeFailingWhileTheHandheldOverwrites();
}

}  // namespace
}  // namespace skarn::conduit::testing
