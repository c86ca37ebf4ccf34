// The Date Book's zone table: names to string ids, ids to names, display strings to names.
#include <gtest/gtest.h>

#include "agendo/module/DateTimeZones.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace {

struct ZoneIdCase {
  const char* zone;
  int id;
};

// Each listed name and id must map to each other in both directions.
TEST(DateTimeZones, NamesGiveTheirStringIdsAndBack) {
  const ZoneIdCase cases[] = {{"Asia/Kabul", 7000},
                              {"Europe/Paris", 7026},
                              {"America/Los_Angeles", 7079},
                              {"Asia/Calcutta", 7032},
                              {"Africa/Lagos", 7100}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetTimeZoneStringId(c.zone), c.id) << c.zone;
    EXPECT_STREQ(GetTimeZoneName(c.id), c.zone) << c.id;
  }
}

// An unknown name takes the system zone's id, as Tokyo's 7038 shows. "europe/paris" also falls
// back, since names compare with case. When the system zone is itself missing from the table, or
// empty, the answer is the first entry, 7000.
TEST(DateTimeZones, AnUnknownNameFallsBackToTheSystemZoneThenTheFirstEntry) {
  tzuSetSystemTimezone("Asia/Tokyo");
  EXPECT_EQ(GetTimeZoneStringId("Mars/Olympus"), 7038);
  EXPECT_EQ(GetTimeZoneStringId("europe/paris"), 7038) << "names compare with case";
  tzuSetSystemTimezone("Antarctica/Troll");
  EXPECT_EQ(GetTimeZoneStringId("Mars/Olympus"), 7000);
  tzuSetSystemTimezone("");
  EXPECT_EQ(GetTimeZoneStringId(""), 7000);
}

TEST(DateTimeZones, LookUpsStayInsideTheTable) {
  // Ids just outside 7000 and 7100, and -1, give an empty name.
  for (int id : {6999, 7101, 7200, -1}) EXPECT_TRUE(GetTimeZoneName(id).IsEmpty()) << id;
  EXPECT_TRUE(GetTimeZoneByDisplayName("The last time zone").IsEmpty());
  EXPECT_TRUE(GetTimeZoneByDisplayName("Atlantis").IsEmpty());
}

// The display string must begin the text for a zone to be found, so a bare country name like
// "Atlantis" gives nothing.
TEST(DateTimeZones, ADisplayStringThatBeginsTheTextGivesItsZone) {
  EXPECT_STREQ(GetTimeZoneByDisplayName("USA (Pacific)"), "America/Los_Angeles");
  EXPECT_STREQ(GetTimeZoneByDisplayName("India Standard Time"), "Asia/Calcutta");
  EXPECT_STREQ(GetTimeZoneByDisplayName("Nigeria (Lagos)"), "Africa/Lagos");
}

}  // namespace
