/*
 * Runs the shared handheld fault sweep against the address conduit library. addressConduit
 * describes address records by their last name: how to make a table, read and set the field, and
 * turn a name into raw handheld record bytes and back.
 */
#include "conduits/common/tests/HandheldFaultSweep.h"
#include "outside/tabula50/CAddrTable.h"

namespace skarn::conduit::testing {
namespace {

// Classic address record data holding a last name only.
std::string classicLastName(const std::string& last) {
  // The name "Lee" becomes 13 bytes: nine header bytes, "Lee", then a NUL. The decoder below reads
  // from offset 9 up to that NUL, and data of nine bytes or fewer decodes to an empty name.
  std::string data(9, '\0');
  data[7] = 1;  // the present mask: the last name
  return data + last + '\0';
}

SweepedConduit addressConduit() {
  return {"ContactCond.so",
          "address.dat",
          "AddressDB",
          MakeCreator('a', 'd', 'd', 'r'),
          "Address.ABA",
          [] { return std::make_unique<CAddrTable>(); },
          [](CDbRecord& r) {
            CString text;
            r.GetField(eAddrLastName, text);
            return text;
          },
          [](CDbRecord& r, const char* text) { r.SetField(eAddrLastName, text); },
          classicLastName,
          [](const std::string& data) {
            return data.size() > 9 ? std::string(data.c_str() + 9) : std::string();
          }};
}

class ContactFaultSweepTest : public HandheldFaultSweep {
 public:
  ContactFaultSweepTest() : HandheldFaultSweep(addressConduit()) {}
};

TEST_F(ContactFaultSweepTest, EveryFailingHandheldCallLeavesBothSidesAsTheModelSays) {
  sweepBothModes();
  if (!HasFatalFailure()) std::printf("address sweep: %s\n", size().c_str());
}

TEST_F(ContactFaultSweepTest, AFailedPurgeWhileTheHandheldOverwritesFailsTheRunAndArchivesOnce) {
  purgeFailingWhileTheHandheldOverwrites();
}

}  // namespace
}  // namespace skarn::conduit::testing
