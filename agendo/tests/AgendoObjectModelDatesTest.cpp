// The Date Book's object model with automation dates, its occurrence cursor, its categories
// collection and its date converter, driven through IDispatch by name as a script drives them.
// The local zone is Europe/London, so a series can cross a change of clocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agendo/module/CDateDoc.h"
#include "agendo/tests/AgendoFakes.h"
#include "testing/AutomationCalls.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/tests/ScopedEnv.h"
#include "sharekit/DesktopErrorCodes.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

using agendo_test::Gmt;
using skarn::testing::Answer;
using skarn::testing::Date;
using skarn::testing::Get;
using skarn::testing::Invoke;
using skarn::testing::Long;
using skarn::testing::Put;
using skarn::testing::RefDate;
using skarn::testing::RefLong;

// OLE dates count days from 30 December 1899 in local time; 3 March 2025 is day 45719.
constexpr double kMarch3 = 45719.0;
// One hour as a fraction of an OLE day; kMarch3 + 10 * kHour is 10:00 local on 3 March 2025.
constexpr double kHour = 1.0 / 24;

// Seconds since 1970 of a local wall-clock time, built by CTimeTz in the zone the fixture sets,
// and narrowed to LONG as the automation methods take it.
LONG London(int year, int month, int day, int hour = 0) {
  return static_cast<LONG>(CTimeTz(year, month, day, hour, 0, 0).GetTime());
}

// Each test loads the module into a fresh host, opens date.dat and takes the automation root.
// Members are made in declaration order and destroyed in reverse, so SKARN_TZ is set before the
// host exists and is restored only after the host is gone.
class AgendoDatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder is made before the document opens date.dat in it.
    std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() /
                                        "Tuvo/TestUser/Agendo");
    date = host.loadModule("Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat");
    ASSERT_NE(date, nullptr) << host.lastError();
    ASSERT_TRUE(date->document->OnOpenDocument("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
    pim = date->automationObject;
    ASSERT_NE(pim, nullptr);
  }

  // A new event, as an IDispatch the test holds.
  IDispatch* AddEvent(LONG start, LONG end, const char* text) {
    Answer added =
        Invoke(pim, "AddEvent", {CComVariant(int(start)), CComVariant(int(end)), CComVariant(text)});
    EXPECT_EQ(added.hr, S_OK) << added.error;
    if (added.value.vt != VT_DISPATCH) return nullptr;
    // The test takes a reference of its own on the returned event and releases it when done.
    added.value.pdispVal->AddRef();
    return added.value.pdispVal;
  }

  // A daily series at 10:00 local from `first` to `last` (days of October 2025).
  IDispatch* AddDailySeries(int first, int last) {
    IDispatch* event = AddEvent(London(2025, 10, first, 10), London(2025, 10, first, 11), "Daily");
    if (!event) return nullptr;
    // Type 1 with interval 1 is the daily repeat. The end is 00:00 of day `last`, yet the cursor
    // test below still expects that day's 10:00 occurrence.
    Answer set =
        Invoke(event, "SetRepeatInfo",
               {CComVariant(1), CComVariant(1), CComVariant(int(London(2025, 10, last))), CComVariant(0)});
    EXPECT_EQ(set.hr, S_OK) << set.error;
    return event;
  }

  // Every start GetNextOccurrence yields from the cursor, up to `end` (0: no end).
  std::vector<LONG> Occurrences(IDispatch* event, LONG position, LONG end) {
    std::vector<LONG> starts;
    // The guard stops after 100 calls, so a cursor that never answers success 0 cannot hang the
    // test.
    for (int guard = 0; guard < 100; ++guard) {
      LONG next = -1, success = -1;
      Answer a = Invoke(event, "GetNextOccurrence",
                        {RefLong(&position), CComVariant(int(end)), RefLong(&next), RefLong(&success)});
      EXPECT_EQ(a.hr, S_OK) << a.error;
      if (a.hr != S_OK || success != 1) break;
      starts.push_back(next);
    }
    return starts;
  }

  skarn::testing::ScopedEnv zone{"SKARN_TZ", "Europe/London"};
  skarn::testing::TestHost host;
  skarn::testing::HostComponent* date = nullptr;
  IDispatch* pim = nullptr;
};

TEST_F(AgendoDatesTest, TheConverterTurnsDatesBothWaysInsideTheValidRange) {
  Answer made = Get(pim, "VbDateConverter");
  ASSERT_EQ(made.hr, S_OK) << made.error;
  IDispatch* converter = made.value.pdispVal;
  // 10:00 local becomes kMarch3 plus ten hours, because the OLE date counts local time and not
  // GMT; converting back gives the same seconds.
  Answer toVb = Invoke(converter, "C2VbDate", {CComVariant(int(London(2025, 3, 3, 10)))});
  ASSERT_EQ(toVb.hr, S_OK) << toVb.error;
  EXPECT_NEAR(toVb.value.date, kMarch3 + 10 * kHour, 1e-6);
  Answer back = Invoke(converter, "Vb2CDate", {Date(kMarch3 + 10 * kHour)});
  ASSERT_EQ(back.hr, S_OK) << back.error;
  EXPECT_EQ(Long(back), London(2025, 3, 3, 10));

  struct Refused {
    const char* name;
    const char* method;
    CComVariant argument;
  };
  // One refused value lies past each bound of each direction: OLE day 0 and 1 January 2040 for
  // Vb2CDate, and a negative count and 1 January 2032 for C2VbDate.
  const Refused refused[] = {
      {"OLE date 0.0 (1899)", "Vb2CDate", Date(0.0)},
      {"1 January 2040", "Vb2CDate", Date(51136.0)},
      {"a time before 1970", "C2VbDate", CComVariant(-5)},
      {"1 January 2032", "C2VbDate", CComVariant(int(London(2032, 1, 1)))},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    Answer a = Invoke(converter, r.method, {r.argument});
    EXPECT_EQ(a.hr, errInvalidDate);
    // rfind with position 0 can only match at the start, so this checks that the error text begins
    // with the message.
    EXPECT_EQ(a.error.rfind("0x80006002 - The specified value is not a valid date.", 0), 0u) << a.error;
  }
}

TEST_F(AgendoDatesTest, TheCategoriesCollectionIsEmptyAndCurrentCategoryIsEmpty) {
  Answer made = Get(pim, "AgendoCategories");
  ASSERT_EQ(made.hr, S_OK) << made.error;
  IDispatch* categories = made.value.pdispVal;
  // The opened date file holds no categories, so Count is 0.
  EXPECT_EQ(Long(Get(categories, "Count")), 0);
  // With no categories, -1 and 0 are both out of range.
  for (int index : {-1, 0}) {
    Answer item = Get(categories, "Item", {CComVariant(index)});
    EXPECT_EQ(item.hr, errIndexOutOfRange) << index;
    EXPECT_EQ(item.error.rfind("0x80006012 - The specified index is out of range.", 0), 0u) << item.error;
  }
  // An empty string comes back here, not an error.
  Answer current = Get(pim, "CurrentCategory");
  ASSERT_EQ(current.value.vt, VT_BSTR);
  EXPECT_EQ(skarn::com::BstrToUtf8(current.value.bstrVal), "");
  Answer owner = Get(categories, "Pim");
  ASSERT_EQ(owner.hr, S_OK) << owner.error;
  // The collection's Pim is the same root object, compared by pointer.
  EXPECT_EQ(owner.value.pdispVal, pim);
}

TEST_F(AgendoDatesTest, VbVariantsOfThePimAndTheEventUseLocalOleDates) {
  // AddEventVb takes OLE dates where AddEvent takes seconds; either way the stored times read back
  // as the same local hours.
  Answer added = Invoke(pim, "AddEventVb",
                        {Date(kMarch3 + 10 * kHour), Date(kMarch3 + 11 * kHour), CComVariant("Dentist")});
  ASSERT_EQ(added.hr, S_OK) << added.error;
  IDispatch* event = added.value.pdispVal;
  EXPECT_EQ(Long(Get(event, "StartTime")), London(2025, 3, 3, 10));
  EXPECT_EQ(Long(Get(event, "EndTime")), London(2025, 3, 3, 11));
  EXPECT_NEAR(Get(event, "EndTimeVb").value.date, kMarch3 + 11 * kHour, 1e-6);

  // Moving the start to 9:00 through the Vb property shows in both the seconds getter and the OLE
  // getter.
  ASSERT_EQ(Put(event, "StartTimeVb", Date(kMarch3 + 9 * kHour)).hr, S_OK);
  EXPECT_EQ(Long(Get(event, "StartTime")), London(2025, 3, 3, 9));
  EXPECT_NEAR(Get(event, "StartTimeVb").value.date, kMarch3 + 9 * kHour, 1e-6);
  // An end one day after the start is refused with errMultipleDays, and day 0.0 is refused as an
  // invalid date.
  EXPECT_EQ(Put(event, "EndTimeVb", Date(kMarch3 + 1 + 9 * kHour)).hr, errMultipleDays);
  EXPECT_EQ(Put(event, "StartTimeVb", Date(0.0)).hr, errInvalidDate);

  // The one-day window of 3 March holds the single event, and an invalid window end makes the
  // whole call fail.
  Answer window = Get(pim, "EventsVb", {Date(kMarch3), Date(kMarch3 + 1)});
  ASSERT_EQ(window.hr, S_OK) << window.error;
  EXPECT_EQ(Long(Get(window.value.pdispVal, "Count")), 1);
  EXPECT_EQ(Get(pim, "EventsVb", {Date(kMarch3), Date(0.0)}).hr, errInvalidDate);
  EXPECT_EQ(Invoke(pim, "AddEventVb", {Date(0.0), Date(kMarch3), CComVariant("x")}).hr, errInvalidDate);
}

TEST_F(AgendoDatesTest, RepeatInfoAndExceptionsTakeOleDates) {
  IDispatch* event = AddEvent(London(2025, 3, 3, 10), London(2025, 3, 3, 11), "Standup");
  ASSERT_NE(event, nullptr);
  // Here an end of 0.0 is accepted and means no end, while AddExceptionVb below refuses 0.0.
  ASSERT_EQ(Invoke(event, "SetRepeatInfoVb", {CComVariant(1), CComVariant(1), Date(0.0), CComVariant(0)}).hr,
            S_OK);
  LONG type = -1, interval = -1, extra = -1;
  DATE end = -1;
  ASSERT_EQ(
      Invoke(event, "GetRepeatInfoVb", {RefLong(&type), RefLong(&interval), RefDate(&end), RefLong(&extra)})
          .hr,
      S_OK);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(end, 0.0) << "no end date";

  ASSERT_EQ(
      Invoke(event, "SetRepeatInfoVb", {CComVariant(1), CComVariant(1), Date(kMarch3 + 10), CComVariant(0)})
          .hr,
      S_OK);
  ASSERT_EQ(
      Invoke(event, "GetRepeatInfoVb", {RefLong(&type), RefLong(&interval), RefDate(&end), RefLong(&extra)})
          .hr,
      S_OK);
  // A real end date reads back as the same OLE day, and 1 January 2040 is past the valid range.
  EXPECT_NEAR(end, kMarch3 + 10, 1e-6);
  EXPECT_EQ(
      Invoke(event, "SetRepeatInfoVb", {CComVariant(1), CComVariant(1), Date(51136.0), CComVariant(0)}).hr,
      errInvalidDate);

  // Adding and then removing the same day takes ExceptionCount from 0 to 1 and back.
  ASSERT_EQ(Invoke(event, "AddExceptionVb", {Date(kMarch3 + 2)}).hr, S_OK);
  EXPECT_EQ(Long(Get(event, "ExceptionCount")), 1);
  ASSERT_EQ(Invoke(event, "RemoveExceptionVb", {Date(kMarch3 + 2)}).hr, S_OK);
  EXPECT_EQ(Long(Get(event, "ExceptionCount")), 0);
  EXPECT_EQ(Invoke(event, "AddExceptionVb", {Date(0.0)}).hr, errInvalidDate);
  event->Release();
}

// The cursor passes over exception days, stops at the end given, and steps calendar days: the
// 25-hour day when the clocks go back (26 October) is crossed once, not twice.
TEST_F(AgendoDatesTest, TheOccurrenceCursorYieldsEachOccurrenceOnce) {
  // A daily 10:00 series from 24 to 28 October; midnight of the 25th is then given as an exception
  // day.
  IDispatch* event = AddDailySeries(24, 28);
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(Invoke(event, "AddException", {CComVariant(int(London(2025, 10, 25)))}).hr, S_OK);

  LONG position = -1, success = -1;
  // Starting at noon on the 25th with no end, the cursor returns position as 00:00 of the 26th, a
  // day start rather than the occurrence's 10:00.
  Answer first = Invoke(
      event, "GetFirstOccurrence",
      {CComVariant(int(London(2025, 10, 25, 12))), CComVariant(0), RefLong(&position), RefLong(&success)});
  ASSERT_EQ(first.hr, S_OK) << first.error;
  EXPECT_EQ(success, 1);
  EXPECT_EQ(position, London(2025, 10, 26)) << "the exception day is passed over";

  const std::vector<LONG> all = {London(2025, 10, 26, 10), London(2025, 10, 27, 10),
                                 London(2025, 10, 28, 10)};
  EXPECT_EQ(Occurrences(event, position, 0), all);
  const std::vector<LONG> untilThe27th = {London(2025, 10, 26, 10), London(2025, 10, 27, 10)};
  // An end equal to the 27th's 10:00 still yields that occurrence, so the end is inclusive.
  EXPECT_EQ(Occurrences(event, position, London(2025, 10, 27, 10)), untilThe27th);
  const std::vector<LONG> fromTheStart = {London(2025, 10, 24, 10), London(2025, 10, 26, 10),
                                          London(2025, 10, 27, 10), London(2025, 10, 28, 10)};
  // From 1 October the first occurrence yielded is the 24th, and the excepted 25th is skipped.
  EXPECT_EQ(Occurrences(event, London(2025, 10, 1), 0), fromTheStart);

  // With an end before the first occurrence the cursor finds nothing.
  EXPECT_EQ(Invoke(event, "GetFirstOccurrence",
                   {CComVariant(int(London(2025, 10, 1))), CComVariant(int(London(2025, 10, 20))),
                    RefLong(&position), RefLong(&success)})
                .hr,
            S_OK);
  EXPECT_EQ(success, 0);
  event->Release();
}

TEST_F(AgendoDatesTest, TheCursorChecksItsArgumentsAndYieldsNothingForAPlainEvent) {
  IDispatch* plain = AddEvent(London(2025, 10, 24, 10), London(2025, 10, 24, 11), "Once");
  ASSERT_NE(plain, nullptr);
  LONG position = -1, success = -1, next = -1;
  // A plain event has no occurrences to walk: success is 0 and position keeps the start given.
  ASSERT_EQ(
      Invoke(plain, "GetFirstOccurrence",
             {CComVariant(int(London(2025, 10, 1))), CComVariant(0), RefLong(&position), RefLong(&success)})
          .hr,
      S_OK);
  EXPECT_EQ(success, 0);
  EXPECT_EQ(position, London(2025, 10, 1));
  EXPECT_TRUE(Occurrences(plain, position, 0).empty());

  // A negative time is refused as invalid, both as a start and as an end.
  EXPECT_EQ(Invoke(plain, "GetFirstOccurrence",
                   {CComVariant(-5), CComVariant(0), RefLong(&position), RefLong(&success)})
                .hr,
            errInvalidDate);
  EXPECT_EQ(Invoke(plain, "GetNextOccurrence",
                   {RefLong(&position), CComVariant(-5), RefLong(&next), RefLong(&success)})
                .hr,
            errInvalidDate);
  // The test still holds its reference after Delete, so the object lives on and its cursor answers
  // errRecordAlreadyDeleted.
  ASSERT_EQ(Invoke(plain, "Delete", {CComVariant(0)}).hr, S_OK);
  EXPECT_EQ(Invoke(plain, "GetNextOccurrence",
                   {RefLong(&position), CComVariant(0), RefLong(&next), RefLong(&success)})
                .hr,
            errRecordAlreadyDeleted);
  plain->Release();
}

TEST_F(AgendoDatesTest, TheVbCursorTakesAndGivesOleDates) {
  IDispatch* event = AddDailySeries(24, 28);
  ASSERT_NE(event, nullptr);
  // 24 October 2025 is day 45954.
  constexpr double kOctober24 = 45954.0;
  LONG position = -1, success = -1;
  // The Vb cursor takes OLE dates in, with 0.0 as no end, yet position comes back in seconds:
  // kOctober24 + 2 is 00:00 local on 26 October.
  ASSERT_EQ(Invoke(event, "GetFirstOccurrenceVb",
                   {Date(kOctober24 + 2), Date(0.0), RefLong(&position), RefLong(&success)})
                .hr,
            S_OK);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(position, London(2025, 10, 26));
  DATE next = -1;
  ASSERT_EQ(
      Invoke(event, "GetNextOccurrenceVb", {RefLong(&position), Date(0.0), RefDate(&next), RefLong(&success)})
          .hr,
      S_OK);
  EXPECT_EQ(success, 1);
  // The OLE value counts wall-clock hours, so the extra hour of that day does not move 10:00 away
  // from ten kHour past midnight.
  EXPECT_NEAR(next, kOctober24 + 2 + 10 * kHour, 1e-6) << "10:00 local on the day the clocks go back";
  // An end before the next occurrence: nothing, and NextTime 0.0.
  ASSERT_EQ(Invoke(event, "GetNextOccurrenceVb",
                   {RefLong(&position), Date(kOctober24 + 3 + 9 * kHour), RefDate(&next), RefLong(&success)})
                .hr,
            S_OK);
  EXPECT_EQ(success, 0);
  EXPECT_EQ(next, 0.0);
  event->Release();
}

}  // namespace
