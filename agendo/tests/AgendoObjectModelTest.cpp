// The Date Book's object model as a script sees it: the module loaded into the test host, its
// AgendoPim object driven through IDispatch by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agendo/module/AgendoObjectModel.h"
#include "agendo/tests/AgendoFakes.h"
#include "testing/AutomationCalls.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ErrorInfo.h"
#include "sharekit/DesktopErrorCodes.h"
#include "sharekit/HostMessages.h"
#include "agendo/module/AgendoModule.h"
#include "agendo/module/CDateDoc.h"
#include "testing/TestHome.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

using agendo_test::Gmt;

using skarn::testing::Answer;
using skarn::testing::Get;
using skarn::testing::Invoke;
using skarn::testing::Long;
using skarn::testing::Put;

class AgendoObjectModelTest : public ::testing::Test {
 protected:
  // Creates the user's `Agendo` folder on the test drive C so that opening date.dat there can
  // succeed. The fixture never releases `pim`, because it belongs to the loaded module.
  void SetUp() override {
    std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() /
                                        "Tuvo/TestUser/Agendo");
    date = host.loadModule("Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat");
    ASSERT_NE(date, nullptr) << host.lastError();
    ASSERT_TRUE(date->document->OnOpenDocument("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
    pim = date->automationObject;
    ASSERT_NE(pim, nullptr);
  }

  // A new event from 10:00 to 11:00 GMT on the day, as an IDispatch the test holds.
  IDispatch* AddEvent(int day, const char* text) {
    // The GMT times are passed to the script-side call as 32-bit ints, as a script would pass
    // them. The span is 10:00 to 11:00 on the given March 2025 day.
    Answer added = Invoke(pim, "AddEvent",
                          {CComVariant(int(Gmt(2025, 3, day, 10))), CComVariant(int(Gmt(2025, 3, day, 11))),
                           CComVariant(text)});
    EXPECT_EQ(added.hr, S_OK) << added.error;
    // Returns null when the call gave no object, so callers ASSERT on the result. The added
    // reference belongs to the caller, who releases it at the end of each test.
    if (added.value.vt != VT_DISPATCH) return nullptr;
    added.value.pdispVal->AddRef();
    return added.value.pdispVal;
  }

  skarn::testing::TestHost host;
  skarn::testing::HostComponent* date = nullptr;
  IDispatch* pim = nullptr;
};

TEST_F(AgendoObjectModelTest, TwoPimObjectsAreDifferentAndTheLastOneIsHeld) {
  // Each `GetPimDispatch` call creates a new object, and the module keeps a reference only to the
  // most recent one. So releasing the first drops it to 0 while the second stays at 1.
  auto getPim = reinterpret_cast<PFN_GETPIMDISPATCH>(GetProcAddress(date->module, "GetPimDispatch"));
  IDispatch* first = nullptr;
  IDispatch* second = nullptr;
  ASSERT_TRUE(getPim(nullptr, &first));
  ASSERT_TRUE(getPim(nullptr, &second));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Release(), 0u) << "only the second stays held by the module";
  EXPECT_EQ(second->Release(), 1u);
}

struct AddCase {
  const char* name;
  __int64 start, end;
  const char* text;
  HRESULT hr;
};

TEST_F(AgendoObjectModelTest, AddEventChecksItsArgumentsWithTheirTexts) {
  // Each case breaks one rule and expects that rule's own HRESULT. "over local midnight" uses
  // local `CTimeTz` times, 23:00 to 01:00 the next day, so the event spans two local days.
  const AddCase cases[] = {
      {"empty description", Gmt(2025, 3, 3, 10), Gmt(2025, 3, 3, 11), "", errAgendoRequiredFieldEmpty},
      {"end before start", Gmt(2025, 3, 3, 11), Gmt(2025, 3, 3, 10), "x", errEndDateEarlier},
      {"over local midnight", CTimeTz(2025, 3, 3, 23, 0, 0).GetTime(), CTimeTz(2025, 3, 4, 1, 0, 0).GetTime(),
       "x", errMultipleDays},
      {"before 1970", -100, Gmt(2025, 3, 3, 1), "x", errInvalidDate},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a =
        Invoke(pim, "AddEvent", {CComVariant(int(c.start)), CComVariant(int(c.end)), CComVariant(c.text)});
    EXPECT_EQ(a.hr, c.hr);
  }
  Answer empty =
      Invoke(pim, "AddEvent",
             {CComVariant(int(Gmt(2025, 3, 3, 10))), CComVariant(int(Gmt(2025, 3, 3, 11))), CComVariant("")});
  // The error text holds the HRESULT in hex, then the message from the module's error info.
  EXPECT_EQ(empty.error, "0x8000601f - Atleast one of the required Agendo fields has to be non-empty.");
  // Record id 0 is refused as invalid. Lookup by key is not implemented and answers `E_NOTIMPL`.
  EXPECT_EQ(Get(pim, "GetEventByRecordId", {CComVariant(0)}).hr, errInvalidRecordId);
  EXPECT_EQ(Get(pim, "GetEventByKey", {CComVariant(1)}).hr, E_NOTIMPL);
  EXPECT_EQ(date->document->GetDocTemplate(), date->docTemplate);
}

// 300 bytes of two-byte characters: the stored description ends on a whole character.
TEST_F(AgendoObjectModelTest, ALongDescriptionIsCutAt255BytesOnACharacterBoundary) {
  std::string text;
  while (text.size() < 300) text += "\xC3\xA9";  // é
  IDispatch* event = AddEvent(3, text.c_str());
  ASSERT_NE(event, nullptr);
  Answer stored = Get(event, "Description");
  ASSERT_EQ(stored.value.vt, VT_BSTR);
  const std::string back = skarn::com::BstrToUtf8(stored.value.bstrVal);
  // A 255-byte cut would keep only the first byte of the 128th character. The stored text drops it
  // and ends at 254 bytes, which is 127 whole characters.
  EXPECT_EQ(back.size(), 254u);
  EXPECT_EQ(back, text.substr(0, 254));
  event->Release();
}

TEST_F(AgendoObjectModelTest, EventsSkipsDeletedRecordsAndItemChecksItsBounds) {
  IDispatch* kept = AddEvent(3, "Kept");
  IDispatch* gone = AddEvent(4, "Gone");
  ASSERT_TRUE(kept && gone);
  EXPECT_EQ(Invoke(gone, "Delete", {CComVariant(0)}).hr, S_OK);
  // The range is 1 to 31 March. The deleted 4 March record is skipped, so `Count` is 1 and index 0
  // is "Kept".
  Answer events = Get(pim, "Events", {CComVariant(int(Gmt(2025, 3, 1))), CComVariant(int(Gmt(2025, 3, 31)))});
  ASSERT_EQ(events.hr, S_OK) << events.error;
  IDispatch* list = events.value.pdispVal;
  EXPECT_EQ(Long(Get(list, "Count")), 1);
  Answer first = Get(list, "Item", {CComVariant(0)});
  ASSERT_EQ(first.hr, S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(Get(first.value.pdispVal, "Description").value.bstrVal), "Kept");
  // Items are indexed from 0, so -1 and `Count` itself are both out of range.
  for (int index : {-1, 1})
    EXPECT_EQ(Get(list, "Item", {CComVariant(index)}).hr, errIndexOutOfRange) << index;
  // The deleted event's object stays usable, but any read answers with an error instead of data.
  EXPECT_EQ(Get(gone, "Description").hr, errRecordAlreadyDeleted);
  kept->Release();
  gone->Release();
}

// A script that holds an event across a reload gets an error, never a record of the old table.
TEST_F(AgendoObjectModelTest, AnEventHeldAcrossAReloadAnswersRecordAlreadyDeleted) {
  IDispatch* event = AddEvent(5, "Lunch");
  ASSERT_NE(event, nullptr);
  // The record id is taken before the reload, because the old object refuses every property
  // afterwards.
  LONG id = Long(Get(event, "RecordId"));
  ASSERT_TRUE(date->document->OnSaveDocument("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
  // Saving then reopening replaces the table, so the object held from before no longer reaches a
  // record.
  ASSERT_TRUE(date->document->OnOpenDocument("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
  for (const char* property : {"Description", "StartTime", "RecordId"})
    EXPECT_EQ(Get(event, property).hr, errRecordAlreadyDeleted) << property;
  EXPECT_EQ(Put(event, "Description", CComVariant("x")).hr, errRecordAlreadyDeleted);
  // The record id survives the save, so a fresh lookup finds the same event again.
  Answer again = Get(pim, "GetEventByRecordId", {CComVariant(int(id))});
  ASSERT_EQ(again.hr, S_OK) << again.error;
  EXPECT_EQ(skarn::com::BstrToUtf8(Get(again.value.pdispVal, "Description").value.bstrVal), "Lunch");
  event->Release();
}

TEST_F(AgendoObjectModelTest, FlagsAndAlarmDataAreCheckedBeforeTheRecord) {
  IDispatch* event = AddEvent(6, "Call");
  ASSERT_NE(event, nullptr);
  // Alarm data is refused until `AlarmFlag` is set.
  EXPECT_EQ(Invoke(event, "SetAlarmData", {CComVariant(0), CComVariant(5)}).hr, errEventAlarmNotSet);
  EXPECT_EQ(Put(event, "AlarmFlag", CComVariant(1)).hr, S_OK);
  // Once the flag is on, the time 100 and the unit 3 each fail their own check, while 1 and 5
  // pass.
  EXPECT_EQ(Invoke(event, "SetAlarmData", {CComVariant(1), CComVariant(100)}).hr, errInvalidAlarmTime);
  EXPECT_EQ(Invoke(event, "SetAlarmData", {CComVariant(3), CComVariant(5)}).hr, errInvalidAlarmUnit);
  EXPECT_EQ(Invoke(event, "SetAlarmData", {CComVariant(1), CComVariant(5)}).hr, S_OK);
  EXPECT_EQ(Invoke(event, "Delete", {CComVariant(0)}).hr, S_OK);
  // Flag values are validated before the record's deleted state is checked. So out-of-range
  // values, including the archive flag 2 to `Delete`, report their own errors, while the valid
  // `Untimed` 1 reports the deletion.
  EXPECT_EQ(Put(event, "Untimed", CComVariant(2)).hr, errInvalidUntimedFlag)
      << "checked even on a deleted record";
  EXPECT_EQ(Put(event, "Private", CComVariant(2)).hr, errInvalidPrivateFlag);
  EXPECT_EQ(Invoke(event, "Delete", {CComVariant(2)}).hr, errInvalidArchiveFlag);
  EXPECT_EQ(Put(event, "Untimed", CComVariant(1)).hr, errRecordAlreadyDeleted);
  event->Release();
}

TEST_F(AgendoObjectModelTest, UntimedMovesTheTimesToAndFromGmtMidnight) {
  IDispatch* event = AddEvent(7, "Holiday");
  ASSERT_NE(event, nullptr);
  // `local` is the 10:00 GMT start seen in the local zone. Its calendar date picks the GMT
  // midnight the untimed event uses.
  CTimeTz local(Gmt(2025, 3, 7, 10));
  const __int64 gmtMidnight = Gmt(local.GetYear(), local.GetMonth(), local.GetDay());
  ASSERT_EQ(Put(event, "Untimed", CComVariant(1)).hr, S_OK);
  // Untimed sets both start and end to that same GMT midnight.
  EXPECT_EQ(Long(Get(event, "StartTime")), gmtMidnight);
  EXPECT_EQ(Long(Get(event, "EndTime")), gmtMidnight);
  ASSERT_EQ(Put(event, "Untimed", CComVariant(0)).hr, S_OK);
  // Turning untimed off sets the start to local midnight of the same day.
  EXPECT_EQ(Long(Get(event, "StartTime")), CTimeTz(2025, 3, 7, 0, 0, 0).GetTime());
  event->Release();
}

struct RepeatCase {
  const char* name;
  LONG type, interval, endDate, extra;
  HRESULT hr;
};

TEST_F(AgendoObjectModelTest, RepeatInfoChecksItsArgumentsInOrder) {
  IDispatch* event = AddEvent(10, "Standup");
  ASSERT_NE(event, nullptr);
  const RepeatCase cases[] = {
      {"weekly without days", 2, 1, 0, 0, static_cast<HRESULT>(0x8000602B)},
      {"interval before type", 6, 0, 0, 0, static_cast<HRESULT>(0x80006015)},
      {"bad type", 6, 1, 0, 0, static_cast<HRESULT>(0x8000602A)},
      {"end before the event", 1, 1, static_cast<LONG>(Gmt(2025, 3, 1)), 0, static_cast<HRESULT>(0x8000602F)},
      {"end before 1970", 1, 1, -5, 0, errInvalidDate},
      {"weekly every day", 2, 1, 0, 127, S_OK},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Invoke(event, "SetRepeatInfo",
                     {CComVariant(int(c.type)), CComVariant(int(c.interval)), CComVariant(int(c.endDate)),
                      CComVariant(int(c.extra))})
                  .hr,
              c.hr);
  }
  // Each out slot is a `VT_BYREF|VT_I4` that points at a local preset to -1, so any value the call
  // does not write stays visible.
  LONG type = -1, interval = -1, end = -1, extra = -1;
  std::vector<CComVariant> out(4);
  LONG* targets[] = {&type, &interval, &end, &extra};
  for (size_t i = 0; i < 4; ++i) {
    out[i].vt = VT_BYREF | VT_I4;
    out[i].plVal = targets[i];
  }
  ASSERT_EQ(Invoke(event, "GetRepeatInfo", out).hr, S_OK);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(interval, 1);
  EXPECT_EQ(end, 0) << "no end date";
  EXPECT_EQ(extra, 127);
  EXPECT_EQ(Long(Get(event, "Repeating")), 1);
  EXPECT_EQ(
      Invoke(event, "SetRepeatInfo", {CComVariant(0), CComVariant(0), CComVariant(0), CComVariant(0)}).hr,
      S_OK);
  // Type 0 is accepted with interval 0, so the interval check does not apply when the series is
  // being stopped.
  EXPECT_EQ(Long(Get(event, "Repeating")), 0) << "type 0 stops the series even with interval 0";
  // The call succeeds but adds nothing, because the event no longer repeats.
  EXPECT_EQ(Invoke(event, "AddException", {CComVariant(int(Gmt(2025, 3, 11)))}).hr, S_OK);
  EXPECT_EQ(Long(Get(event, "ExceptionCount")), 0) << "an event that does not repeat is left alone";
  event->Release();
}

// Changes through automation keep the alarm entries in step: old keys go, new occurrences come.
TEST(AgendoEventAlarms, TimeAlarmAndDeleteChangesKeepTheAlarmLinkInStep) {
  // Opens a `CDateDoc` directly, without the host, and points the module's document and alarm-link
  // globals at it and at a fake link.
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "Tuvo");
  CDateDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument("C:\\Tuvo\\date.dat"));
  SetDateDocAndView(&doc, nullptr);
  agendo_test::FakeAlarmLink link;
  // The previous link is saved and put back before anything is released, since the global must not
  // be left pointing at the local fake.
  IDateAlarmLink* before = g_pAlarmLink;
  g_pAlarmLink = &link;
  CComObject<CAgendoPim>* pim = nullptr;
  ASSERT_EQ(CComObject<CAgendoPim>::CreateInstance(&pim), S_OK);
  pim->AddRef();
  IAgendoEvent* event = nullptr;
  ASSERT_EQ(pim->AddEvent(static_cast<LONG>(Gmt(2025, 3, 8, 10)), static_cast<LONG>(Gmt(2025, 3, 8, 11)),
                          CComBSTR("Meeting"), &event),
            S_OK);
  // Setting the alarm, moving the start and deleting each notify the link. The test expects
  // removeKeys/add twice and a final removeKeys, five calls in all.
  EXPECT_EQ(event->put_AlarmFlag(1), S_OK);
  EXPECT_EQ(event->put_StartTime(static_cast<LONG>(Gmt(2025, 3, 8, 9))), S_OK);
  EXPECT_EQ(event->Delete(0), S_OK);
  g_pAlarmLink = before;
  event->Release();
  pim->Release();
  SetDateDocAndView(nullptr, nullptr);
  const std::vector<std::string> kinds = {"removeKeys", "add", "removeKeys", "add", "removeKeys"};
  ASSERT_EQ(link.calls.size(), kinds.size());
  // `rfind(kind, 0) == 0` checks only that each recorded call starts with the expected kind, so
  // the arguments after it can vary.
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(link.calls[i].rfind(kinds[i], 0), 0u) << link.calls[i];
}

}  // namespace
