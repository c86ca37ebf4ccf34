// The outside alarm source 65 reading a user's Date Book table.
#include <gtest/gtest.h>

#include "alerts/alertapp/tests/AlarmFakes.h"
#include "datealarmsource/DateAlarmSource.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CRepInfo.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/Files.h"

// The test compiles the alarm classes into its own binary, so it defines the _Module they refer
// to.
CComModule _Module;

namespace {

// The type libraries are registered by static objects that exist before any test runs and last for
// the whole process.
const skarn::com::TypeLibRegistration s_sources(AlarmSourceLib());
const skarn::com::TypeLibRegistration s_app(AlertAppLib(), skarn::com::TypeLibRegistration::Role::Used);

using alerttest::Fake;
using skarn::datealarm::AlarmEntries;

constexpr int64_t T0 = 1700000000;  // 14 November 2023 22:13:20 GMT

// A fake alarm store that records every AddEvent call. Removing an event and dropping a user are
// accepted and otherwise ignored.
class RecordingData : public Fake<IAlarmData> {
 public:
  STDMETHODIMP AddEvent(LONG idApp, LONG idKey, BSTR user, LONG due) override {
    // The due time arrives as a LONG and is kept as a DWORD, so it can be compared with the
    // T0-based expectations.
    added.push_back({idApp, idKey, skarn::com::BstrToUtf8(user), static_cast<DWORD>(due)});
    return S_OK;
  }
  STDMETHODIMP RemoveEvent(LONG, LONG) override { return S_OK; }
  STDMETHODIMP DropUser(LONG, BSTR) override { return S_OK; }
  struct Added {
    LONG idApp, key;
    std::string user;
    DWORD due;
  };
  std::vector<Added> added;
};

// A fake feedback sink. It keeps only the latest text it was given and counts the calls, so a test
// can tell "nothing shown" from "shown once".
class RecordingFeedback : public Fake<IAlarmFeedback> {
 public:
  STDMETHODIMP SetAlarmFeedbackText(LONG start, LONG end, BSTR description, BSTR user,
                                    LONG isPrivate) override {
    text.start = static_cast<DWORD>(start);
    text.end = static_cast<DWORD>(end);
    text.description = skarn::com::BstrToUtf8(description);
    text.user = skarn::com::BstrToUtf8(user);
    text.isPrivate = isPrivate;
    ++calls;
    return S_OK;
  }
  skarn::datealarm::AlarmEntry text;
  int calls = 0;
};

class DateAlarmSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expects S_OK, a fresh COM init on this thread. TearDown's CoUninitialize balances it for
    // each test.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Clears the alarm entries so that keys from an earlier test cannot answer this test's
    // lookups.
    AlarmEntries::Get().Clear();
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    ZOVWriteProfileString("Core", "Path", "C:\\Tuvo\\Data");
    CUserMgr users;
    // The users are re-read after Ann is added and the profile's data path is set, so FindUser can
    // return her folder name.
    users.ReadUsers();
    const std::string folder =
        "C:\\Tuvo\\Data\\" + std::string(static_cast<LPCSTR>(users.FindUser("Ann")->GetFolderName()));
    // CreateDirectory makes only one level, so each parent comes before its child. Calls on
    // folders that already exist fail and are ignored.
    for (const std::string& dir :
         {std::string("C:\\Tuvo"), std::string("C:\\Tuvo\\Data"), folder, folder + "\\Agendo"})
      CreateDirectory(dir.c_str(), nullptr);
    m_path = folder + "\\Agendo\\date.dat";
  }
  void TearDown() override { CoUninitialize(); }

  std::string m_path;
};

TEST_F(DateAlarmSourceTest, ReportsTheVisibleAlarmedOccurrencesOfTheWindowAndShowsTheirText) {
  {
    CDateTable table;
    // Each record lasts 1800 seconds from its start. The per-case callback runs on the record
    // after it is appended.
    auto add = [&](const char* text, int64_t start, int advance, int unit, bool alarm, auto&& more) {
      CDateRecord record(&table);
      record.SetField(eDateStart, start);
      record.SetField(eDateEnd, start + 1800);
      record.SetSummary(text);
      record.SetBool(eDateAlarm, alarm);
      record.SetField(eDateAlarmAdvance, advance);
      record.SetAlarmAdvUnit(unit);
      ASSERT_EQ(table.AppendRecord(record), 0);
      more(record);
    };
    auto none = [](CDateRecord&) {};
    // The expected times put the alarm 600 s before the start for (10, 0), one day before for (1,
    // 2) and one hour before for (1, 1). For example, T0 + 7200 − 600 gives T0 + 6600.
    add("Dentist", T0 + 7200, 10, 0, true, none);  // alarm T0 + 6600
    add("Silent", T0 + 7200, 10, 0, false, none);  // no alarm
    add("Deleted", T0 + 7200, 10, 0, true, [](CDateRecord& r) { r.SetStatus(eStatusDeleted); });
    add("Private", T0 + 90000, 1, 2, true,
        [](CDateRecord& r) { r.SetBool(eDatePrivate, TRUE); });  // T0 + 3600
    add("Later", T0 + 200000, 5, 0, true, none);                 // past the window
    add("Standup", T0 - 86400 * 3, 1, 1, true, [](CDateRecord& r) { r.SetRepInfo(CRepDaily(1)); });
    ASSERT_EQ(SaveTable(&table, m_path.c_str()), 0);
  }

  RecordingData data;
  CComPtr<IAlarmAddin> source;
  // The object is created through its creator class, so no registry entry is needed.
  ASSERT_EQ(CDateAlarmSource::_CreatorClass::CreateInstance(nullptr, IAlarmAddin::kIID,
                                                            reinterpret_cast<void**>(&source)),
            S_OK);
  // 65 is the application id that every added event is expected to carry.
  ASSERT_EQ(source->Initialize(&data, 65, 1), S_OK);
  LONG loaded = 0;
  ASSERT_EQ(
      source->LoadEvents(CComBSTR("Ann"), static_cast<LONG>(T0), static_cast<LONG>(T0 + 86400), &loaded),
      S_OK);
  EXPECT_EQ(loaded, 1);

  std::multimap<DWORD, std::string> due;  // alarm time -> description, through the notification object
  CComPtr<IAlarmNotification> notify;
  ASSERT_EQ(CDateAlarmNotify::_CreatorClass::CreateInstance(nullptr, IAlarmNotification::kIID,
                                                            reinterpret_cast<void**>(&notify)),
            S_OK);
  // Each recorded key is looked up through the notification object. A multimap keyed on due time
  // makes the check independent of the order in which the events were added.
  for (const auto& a : data.added) {
    EXPECT_EQ(a.idApp, 65);
    EXPECT_EQ(a.user, "Ann");
    RecordingFeedback feedback;
    ASSERT_EQ(notify->OnAlarmEvent(65, a.key, CComBSTR("Ann"), &feedback), S_OK);
    ASSERT_EQ(feedback.calls, 1);
    // Every record spans 1800 seconds, so the shown start and end must differ by exactly that.
    EXPECT_EQ(feedback.text.end - feedback.text.start, 1800u);
    due.emplace(a.due, feedback.text.description + (feedback.text.isPrivate ? " (private)" : ""));
  }
  // The daily stand-up's next occurrence after T0 is the one starting at T0 - 3 days + 4 days.
  const std::multimap<DWORD, std::string> expected = {
      {T0 + 3600, "Private (private)"}, {T0 + 6600, "Dentist"}, {T0 + 86400 - 3600, "Standup"}};
  EXPECT_EQ(due, expected);

  // An unknown key shows nothing; a dropped user's entries are gone.
  RecordingFeedback feedback;
  // 4711 was never added, so no feedback call is expected. After OnDropUser, even a key that was
  // added earlier shows nothing. The single check at the end covers both lookups.
  notify->OnAlarmEvent(65, 4711, CComBSTR("Ann"), &feedback);
  source->OnDropUser(CComBSTR("Ann"));
  notify->OnAlarmEvent(65, data.added.front().key, CComBSTR("Ann"), &feedback);
  EXPECT_EQ(feedback.calls, 0);
  source->Uninitialize();
}

// "Ann" is a known user, but no table was saved in this test. "Nobody" is not a user at all.
TEST_F(DateAlarmSourceTest, AnUnknownUserOrAMissingTableReportsNothing) {
  RecordingData data;
  CComPtr<IAlarmAddin> source;
  ASSERT_EQ(CDateAlarmSource::_CreatorClass::CreateInstance(nullptr, IAlarmAddin::kIID,
                                                            reinterpret_cast<void**>(&source)),
            S_OK);
  ASSERT_EQ(source->Initialize(&data, 65, 1), S_OK);
  for (const char* user : {"Ann", "Nobody"}) {
    // The count starts at 7, so the check proves that LoadEvents resets it to 0.
    LONG loaded = 7;
    EXPECT_EQ(
        source->LoadEvents(CComBSTR(user), static_cast<LONG>(T0), static_cast<LONG>(T0 + 86400), &loaded),
        S_OK);
    EXPECT_EQ(loaded, 0) << user;
  }
  EXPECT_TRUE(data.added.empty());
}

}  // namespace
