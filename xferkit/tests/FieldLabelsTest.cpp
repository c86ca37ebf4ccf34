// Field labels of the address list taken from the user's country and the user's table.
#include <gtest/gtest.h>

#include "platform/base/Locale.h"
#include "xferkit/CExpFlds.h"
#include "xferkit/FieldLabels.h"
#include "xferkit/tests/XferTestSupport.h"

namespace {

// Restores the locale when the test ends, so the last country set here does not reach other tests.
struct LocaleReset {
  ~LocaleReset() { skarn::Locale::reset(); }
};

TEST(FieldLabels, CityStateAndZipFollowTheCountry) {
  LocaleReset reset;
  struct Case {
    const char* country;
    bool withCode81;
    const char* city;
    const char* state;
    const char* zip;
  };
  // withCode81 changes the zip label only for country 81: Postal Code with it, Zip Code without.
  const Case cases[] = {
      {"1", true, "City", "State", "Zip Code"},       {"2", false, "City", "Province", "Postcode"},
      {"44", false, "Town", "County", "Postal Code"}, {"61", false, "City", "State", "Postal Code"},
      {"81", true, "City", "State", "Postal Code"},   {"81", false, "City", "State", "Zip Code"},
  };
  for (const Case& c : cases) {
    skarn::Locale::set(LOCALE_ICOUNTRY, c.country);
    // The engine is built after the country is set. Fields 10, 11 and 12 carry the city, state and
    // zip labels.
    CGetImportFields engine(kAppAddress, 0, DeviceABMap, CString(), CString(), kCategoryAll);
    skarn::xferkit::RelabelByCountry(engine, c.withCode81);
    EXPECT_EQ(engine.GetField(10)->m_label.str(), c.city) << c.country;
    EXPECT_EQ(engine.GetField(11)->m_label.str(), c.state) << c.country;
    EXPECT_EQ(engine.GetField(12)->m_label.str(), c.zip) << c.country;
  }
}

TEST(FieldLabels, PhonesAndCustomFieldsTakeTheTablesLabels) {
  CAddressTable table;
  // The labels are separated by newlines. The first four lines fill custom fields 14 to 17, and an
  // empty line keeps the map's label. The phone labels stay Work to E-mail although seven more
  // lines follow.
  table.SetTableString("Spouse\nPet\n\nShoe size\nx\nx\nx\nx\nx\nx\nx");
  CString path = "C:\\Export\\x.csv";
  CExpFlds dialog(nullptr, 0, &path, &table);
  CGetImportFields* engine = dialog.GetEngine();
  const char* expected[] = {"Work", "Home", "Fax", "Other", "E-mail"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine->GetField(4 + i)->m_label.str(), expected[i]);
  EXPECT_EQ(engine->GetField(14)->m_label.str(), "Spouse");
  EXPECT_EQ(engine->GetField(15)->m_label.str(), "Pet");
  EXPECT_EQ(engine->GetField(16)->m_label.str(), "Custom 3") << "an empty table label keeps the map's";
  EXPECT_EQ(engine->GetField(17)->m_label.str(), "Shoe size");
}

}  // namespace
