/*
 * Tests address tables: day keys and the birthday index, name readings, numbered fields with their
 * range checks and label lookups, and saving and loading in the QV and classic formats. The
 * fixture adds records by name and birthday, and turns the results of birthday queries into names
 * or dates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/COleDateTime.h"
#include "platform/base/CTime.h"
#include "platform/base/PathMap.h"
#include "rectables/CQvAddressTable.h"

namespace {

// Birthdays are OLE dates, while query days are local midnights as time_t; these are the two forms
// the table takes.
double birthday(int y, int m, int d) {
  return static_cast<DATE>(COleDateTime(y, m, d, 0, 0, 0));
}

LONG midnight(int y, int m, int d) {
  return static_cast<LONG>(CTime(y, m, d, 0, 0, 0).GetTime());
}

class Addresses : public ::testing::Test {
 protected:
  CQvAddressTable table;
  // Appends a blank row, fills it in, and returns its base index, which AlignRecordToIndex takes
  // to reach the row again.
  DWORD add(const char* last, double born = kNoBirthday) {
    CQvAddressRecord record(table);
    EXPECT_EQ(table.AppendBlankRecord(record), 0);
    record.SetName(last);
    if (born != kNoBirthday) record.SetBirthday(born);
    DWORD baseIndex = 0;
    record.GetRecordBaseIndex(baseIndex);
    return baseIndex;
  }
  std::vector<std::string> namesOn(LONG date) {
    CPtrArray found;
    table.GetContactsHavingThisBirthday(date, &found);
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < found.GetSize(); ++i) {
      // The query returns records owned by the caller, so each one is deleted through unique_ptr.
      std::unique_ptr<CQvAddressRecord> record(static_cast<CQvAddressRecord*>(found.GetAt(i)));
      CString name;
      record->GetName(name);
      names.push_back(name.str());
    }
    return names;
  }
  std::vector<LONG> datesWithBirthdays(LONG from, LONG to) {
    CDWordArray out;
    table.GetDatesWithBirthdays(from, to, &out);
    std::vector<LONG> dates;
    for (INT_PTR i = 0; i < out.GetSize(); ++i) dates.push_back(static_cast<LONG>(out.GetAt(i)));
    return dates;
  }
};

TEST_F(Addresses, DayKeysCountALeapYear) {
  struct Case {
    int y, m, d, key;
  };
  // Keys number the days as in a leap year. The 29th of February is 60 and the 1st of March is 61
  // in every year, so the last day of a common year is 366.
  for (const Case c : {Case{2023, 1, 1, 1}, Case{2024, 2, 29, 60}, Case{2023, 3, 1, 61}, Case{2024, 3, 1, 61},
                       Case{2023, 12, 31, 366}}) {
    EXPECT_EQ(CQvAddressTable::DayKeyOfOleDate(birthday(c.y, c.m, c.d)), c.key) << c.m << "/" << c.d;
    EXPECT_EQ(CQvAddressTable::DayKeyOfTime(midnight(c.y, c.m, c.d)), c.key) << c.m << "/" << c.d;
  }
  // No birthday gets key 0, which lies outside the range 1 to 366.
  EXPECT_EQ(CQvAddressTable::DayKeyOfOleDate(kNoBirthday), 0);
}

TEST_F(Addresses, BirthdaysByDate) {
  add("Leap", birthday(1980, 2, 29));
  add("Later", birthday(1990, 5, 5));
  add("None");
  // A birthday on the 29th of February shows on the 28th in a common year, but only on the 29th in
  // a leap year.
  EXPECT_EQ(namesOn(midnight(2023, 2, 28)), (std::vector<std::string>{"Leap"}));
  EXPECT_EQ(namesOn(midnight(2024, 2, 28)), (std::vector<std::string>{}));
  EXPECT_EQ(namesOn(midnight(2024, 2, 29)), (std::vector<std::string>{"Leap"}));
  // Days before the year of birth list nobody.
  EXPECT_EQ(namesOn(midnight(1985, 5, 5)), (std::vector<std::string>{})) << "not yet born";
  EXPECT_EQ(namesOn(midnight(1995, 5, 5)), (std::vector<std::string>{"Later"}));
  EXPECT_EQ(datesWithBirthdays(midnight(2023, 2, 27), midnight(2023, 3, 2)),
            (std::vector<LONG>{midnight(2023, 2, 28)}));
  // A range whose end comes before its start lists no dates.
  EXPECT_EQ(datesWithBirthdays(midnight(2023, 3, 2), midnight(2023, 2, 27)), (std::vector<LONG>{}));
}

TEST_F(Addresses, DaysAcrossAClockChangeAreEachListedOnce) {
  // Tests run in America/New_York: 1 November 2026 has 25 hours.
  for (int d = 30; d <= 31; ++d) add("Oct", birthday(1970, 10, d));
  for (int d = 1; d <= 3; ++d) add("Nov", birthday(1970, 11, d));
  // The range begins an hour after one midnight and ends two hours after another. Each day still
  // appears once as its local midnight, both end days are included, and the 25-hour day is not
  // counted twice.
  EXPECT_EQ(datesWithBirthdays(midnight(2026, 10, 30) + 3600, midnight(2026, 11, 3) + 7200),
            (std::vector<LONG>{midnight(2026, 10, 30), midnight(2026, 10, 31), midnight(2026, 11, 1),
                               midnight(2026, 11, 2), midnight(2026, 11, 3)}));
}

TEST_F(Addresses, TheBirthdayIndexFollowsChangesDeletionsAndPurges) {
  const DWORD first = add("First", birthday(1970, 7, 1));
  add("Second", birthday(1970, 7, 2));
  CQvAddressRecord record(table);
  table.AlignRecordToIndex(record, first);
  EXPECT_EQ(record.HasBirthdayOnThisDay(midnight(2020, 7, 1)), 1);
  record.SetBirthday(birthday(1970, 7, 3));
  EXPECT_EQ(namesOn(midnight(2020, 7, 1)), (std::vector<std::string>{}));
  EXPECT_EQ(namesOn(midnight(2020, 7, 3)), (std::vector<std::string>{"First"}));
  // A record marked deleted drops out of the index before any purge.
  record.MarkRecordDeleted(0);
  EXPECT_EQ(namesOn(midnight(2020, 7, 3)), (std::vector<std::string>{}));
  table.PurgeDeletedRecordsEx();
  // The second record moved to row 0: the index names it there.
  EXPECT_EQ(namesOn(midnight(2020, 7, 2)), (std::vector<std::string>{"Second"}));

  CQvAddressRecord fresh(table);
  table.AppendBlankRecord(fresh);
  double none = 0;
  fresh.GetBirthday(none);
  EXPECT_EQ(none, kNoBirthday);
  int label = -1;
  // A new record's third address slot starts with label 2.
  fresh.GetAddressLabelID(3, label);
  EXPECT_EQ(label, 2);
}

TEST_F(Addresses, ReadingsAreReplacedNotPiledUp) {
  CQvAddressRecord record(table);
  table.AppendBlankRecord(record);
  // A name and its reading share one string, split by \x01. SetNameOnly replaces the part before
  // the separator and keeps the reading.
  record.SetName("Old\x01reading");
  record.SetNameOnly("New");
  CString s;
  record.GetName(s);
  EXPECT_EQ(s.str(), "New\x01reading");
  record.SetFirst("Ann");
  record.SetFirstYomi("an");
  // A second reading replaces the first instead of being appended.
  record.SetFirstYomi("anna");
  record.GetFirst(s);
  EXPECT_EQ(s.str(),
            "Ann\x01"
            "anna");
  record.SetCompanyYomi("");
  // With an empty reading no \x01 is stored, so the company reads back as plain text.
  record.SetCompanyOnly("Acme");
  record.GetCompany(s);
  EXPECT_EQ(s.str(), "Acme");
  record.GetFirstYomi(s);
  EXPECT_EQ(s.str(), "anna");
  record.GetFirstOnly(s);
  EXPECT_EQ(s.str(), "Ann");
}

TEST_F(Addresses, NumberedFieldsCheckTheirRanges) {
  CQvAddressRecord record(table);
  table.AppendBlankRecord(record);
  record.SetAddress(1, "1 Main St");
  CString s;
  EXPECT_EQ(record.GetAddress(4, s), 0);
  EXPECT_EQ(s.str(), "1 Main St");
  // Eight phone labels and five chat labels are indexed from 0. Label ids 8 and 5, phone slot 8
  // and custom field 10 each lie past their range and return QV_FIELD_UNAVAILABLE.
  EXPECT_EQ(record.SetPhoneLabelID(2, 8), QV_FIELD_UNAVAILABLE);
  EXPECT_EQ(record.SetPhone(8, "x"), QV_FIELD_UNAVAILABLE);
  EXPECT_EQ(record.SetChatLabelID(1, 5), QV_FIELD_UNAVAILABLE);
  EXPECT_EQ(record.GetCustom(10, s), QV_FIELD_UNAVAILABLE);
  record.SetPhone(3, "555");
  record.SetDisplayPhone(1);
  // The display phone points at slot 1, which is empty, so AdjustDisplayPhone moves it to slot 3,
  // the only one holding a number.
  record.AdjustDisplayPhone();
  int shown = 0;
  record.GetDisplayPhone(shown);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(table.GetPhoneLabel(7).str(), "Mobile");
  EXPECT_EQ(table.GetPhoneLabelCount(), 8);
  EXPECT_EQ(table.GetChatLabel(4).str(), "AOL ICQ");
  // An index past a label list gives an empty text. The address list has three entries, so index 3
  // is past the end.
  EXPECT_EQ(table.GetAddressLabel(3).str(), "");
  EXPECT_EQ(table.GetCustomLabel(9).str(), "Custom 9");
  EXPECT_EQ(table.GetCustomLabel(10).str(), "");
}

TEST_F(Addresses, RoundTripInTheTableFile) {
  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Tables"));
  add("Smith", birthday(1975, 4, 4));
  table.SetCustomLabel(5, "Fifth");
  table.SetCustomDirtyFlag(5, 1);
  CQvAddressRecord record(table);
  table.AlignRecordToIndex(record, 0);
  record.SetPhone(7, "999");
  record.SetChatString(2, "me@chat");
  ASSERT_EQ(table.SaveTable("C:\\Tables\\a.dat", kDatQv, 0, 1), 0);
  CQvAddressTable back;
  ASSERT_EQ(back.LoadTable("C:\\Tables\\a.dat"), 0);
  EXPECT_EQ(back.GetCustomLabel(5).str(), "Fifth");
  EXPECT_EQ(back.GetCustomDirtyFlag(5), 1);
  CQvAddressRecord got(back);
  back.AlignRecordToIndex(got, 0);
  EXPECT_TRUE(got == record);
  EXPECT_EQ(got.HasBirthdayOnThisDay(midnight(2001, 4, 4)), 1);
  CPtrArray found;
  // The birthday index is rebuilt on load, so the query finds the saved contact and returns how
  // many it found.
  EXPECT_EQ(back.GetContactsHavingThisBirthday(midnight(2001, 4, 4), &found), 1);
  delete static_cast<CQvAddressRecord*>(found.GetAt(0));
}

TEST_F(Addresses, ALoadedTableMakesItsEmptyFieldsWhenAskedAndSavesTheSameBytes) {
  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Tables"));
  add("Smith", birthday(1975, 4, 4));
  add("Jones");
  ASSERT_EQ(table.SaveTable("C:\\Tables\\a.dat", kDatQv, 0, 1), 0);
  CQvAddressTable back;
  ASSERT_EQ(back.LoadTable("C:\\Tables\\a.dat"), 0);
  // Row r's fields start at r times the field count, so the second row starts at GetFieldCount().
  const int row1 = back.GetFieldCount();
  CBaseFieldArray& fields = back.GetFieldArray();
  EXPECT_TRUE(fields.IsBlank(row1 + eQvAddrTitle));
  EXPECT_TRUE(fields.IsBlank(row1 + eQvAddrNote));
  EXPECT_FALSE(fields.IsBlank(row1 + eQvAddrLast));
  ASSERT_EQ(back.SaveTable("C:\\Tables\\b.dat", kDatQv, 0, 1), 0);
  const auto bytes = [](const char* path) {
    std::ifstream in(skarn::PathMap::toLinux(path), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each file holds its own path ahead of the table data, so the comparison starts at the marker
    // and, below, just after the path's ".dat".
    return all.substr(all.find("00RV"));  // the saved path differs
  };
  const std::string a = bytes("C:\\Tables\\a.dat"), b = bytes("C:\\Tables\\b.dat");
  EXPECT_EQ(a.substr(a.find(".dat") + 4), b.substr(b.find(".dat") + 4));

  // The blank fields of the address table's own kinds are made when they are set.
  CQvAddressRecord jones(back);
  ASSERT_EQ(back.AlignRecordToIndex(jones, static_cast<DWORD>(row1)), 0);
  jones.SetBirthday(birthday(1980, 4, 4));
  jones.SetNamedStringField("nick", "JJ");
  jones.SetNote("Met in April");
  // Setting a field that was blank after the load fills it in.
  EXPECT_FALSE(fields.IsBlank(row1 + eQvAddrNote));
  CPtrArray found;
  // Both contacts now share the birthday's day, so two records come back, and the caller deletes
  // each one.
  EXPECT_EQ(back.GetContactsHavingThisBirthday(midnight(2001, 4, 4), &found), 2);
  for (INT_PTR i = 0; i < found.GetSize(); ++i) delete static_cast<CQvAddressRecord*>(found.GetAt(i));
  ASSERT_EQ(back.SaveTable("C:\\Tables\\b.dat", kDatQv, 0, 1), 0);
  CQvAddressTable again;
  ASSERT_EQ(again.LoadTable("C:\\Tables\\b.dat"), 0);
  CQvAddressRecord reread(again);
  ASSERT_EQ(again.AlignRecordToIndex(reread, static_cast<DWORD>(row1)), 0);
  CString nick, note;
  reread.GetNamedStringField("nick", nick);
  EXPECT_EQ(nick.str(), "JJ");
  reread.GetNote(note);
  EXPECT_EQ(note.str(), "Met in April");
  EXPECT_TRUE(reread == jones);
}

TEST_F(Addresses, ClassicRoundTripKeepsTheClassicFields) {
  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Tables"));
  CQvAddressRecord record(table);
  table.AppendBlankRecord(record);
  record.SetName("Doe");
  record.SetPhone(2, "555-2");
  record.SetPhoneLabelID(2, 4);
  record.SetCustom(1, "c1");
  // The 5000-character note is longer than the classic format keeps, and it comes back cut to
  // 4096.
  record.SetNote(std::string(5000, 'n').c_str());
  record.SetWebPage("lost.example");
  table.SetCustomLabel(1, "Spouse");
  table.SetCustomDirtyFlag(1, 1);
  ASSERT_EQ(table.SaveTable("C:\\Tables\\a.classic", kDatClassic, 0, 1), 0);
  CQvAddressTable back;
  ASSERT_EQ(back.LoadTable("C:\\Tables\\a.classic"), 0);
  CQvAddressRecord got(back);
  back.AlignRecordToIndex(got, 0);
  CString s;
  got.GetName(s);
  EXPECT_EQ(s.str(), "Doe");
  got.GetNote(s);
  EXPECT_EQ(s.GetLength(), 4096);
  // The classic file keeps no web page, so it reads back as missing or empty.
  EXPECT_NE(got.GetWebPage(s) == 0 && !s.IsEmpty(), true);
  // Custom labels and their dirty flags do travel in the classic file.
  EXPECT_EQ(back.GetCustomLabel(1).str(), "Spouse");
  EXPECT_EQ(back.GetCustomDirtyFlag(1), 1);
}

}  // namespace
