// The alarm link against a recording alarm application: connecting, registering the source, the
// user changes, the option changes, loading entries, removing a record's entries and the alarm text.
// The fake application calls back into the link during its own calls, as the real one does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agendo/module/CDateAlarmLink.h"
#include "agendo/tests/AgendoFakes.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/Clock.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/com/Bstr.h"

// The test program's COM module (the alarm link's objects count on it, as on the module's in Agendo.dll).
CComModule _Module;

namespace {

using agendo_test::Gmt;

// A null BSTR reads as an empty string; otherwise the length comes from SysStringLen rather than
// from the first null character.
std::string Text(BSTR text) {
  return text ? skarn::com::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text))) : std::string();
}

// IUnknown and IDispatch of a fake that answers for one interface (and IUnknown).
template <class Interface>
class FakeObject : public Interface {
 public:
  // Set this to false to make QueryInterface refuse the fake's own interface while it still
  // answers IUnknown and IDispatch; this is how a failed controller query is staged.
  bool answersQuery = true;
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || (answersQuery && riid == Interface::kIID)) {
      *out = static_cast<Interface*>(this);
      // Each successful query adds a reference, as COM requires, so refs shows whether the link
      // released everything it asked for.
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Release never deletes: the fakes are members of the fixture, and the count only tells the
  // teardown checks what the link still holds.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  ULONG refs = 0;  // references the link holds (the test owns the object)
};

// One log shared by every fake, so calls made from inside other calls are recorded in the order
// they happened.
struct Recorder {
  std::vector<std::string> calls;
  IAlarmAddin* addin = nullptr;  // one reference while registered
  // The window the fake controller asks the source to load whenever it adds a user.
  LONG windowStart = 0, windowEnd = 0;
  // When set, dropping a user also uninitialises the source, as an application would if it tore
  // the source down during the link's own call.
  bool uninitialiseOnDrop = false;
};

class FakeData final : public FakeObject<IAlarmData> {
 public:
  explicit FakeData(Recorder& r) : m_r(r) {}
  // Only the application id, the key and the user are recorded; the last argument is ignored.
  STDMETHODIMP AddEvent(LONG idApp, LONG idKey, BSTR sUser, LONG) override {
    m_r.calls.push_back("AddEvent " + std::to_string(idApp) + " " + std::to_string(idKey) + " " +
                        Text(sUser));
    return S_OK;
  }
  STDMETHODIMP RemoveEvent(LONG idApp, LONG idKey) override {
    m_r.calls.push_back("RemoveEvent " + std::to_string(idApp) + " " + std::to_string(idKey));
    return S_OK;
  }
  STDMETHODIMP DropUser(LONG, BSTR) override { return S_OK; }

 private:
  Recorder& m_r;
};

class FakeController final : public FakeObject<IAlarmAddinController> {
 public:
  FakeController(Recorder& r, FakeData& data) : m_r(r), m_data(data) {}
  // The fake takes an IAlarmAddin reference to the source and keeps it until RevokeAddin. It then
  // calls Initialize on the source before returning, so the link is initialised while its own
  // registration call is still running. Initialize's result becomes the result of the
  // registration.
  STDMETHODIMP InitializeNewAddin(LONG idApp, BSTR sName, IUnknown* pAddin, IUnknown* pNotify) override {
    m_r.calls.push_back("InitializeNewAddin " + std::to_string(idApp) + " " + Text(sName));
    pAddin->QueryInterface(IAlarmAddin::kIID, reinterpret_cast<void**>(&m_r.addin));
    EXPECT_NE(pNotify, nullptr);
    return m_r.addin->Initialize(&m_data, idApp, 0x400);
  }
  // Uninitialises and releases the source, then clears the pointer so that a second revoke only
  // logs.
  STDMETHODIMP RevokeAddin(LONG idApp) override {
    m_r.calls.push_back("RevokeAddin " + std::to_string(idApp));
    if (m_r.addin) {
      m_r.addin->Uninitialize();
      m_r.addin->Release();
      m_r.addin = nullptr;
    }
    return S_OK;
  }
  // For DATE_ALARM_SOURCE_ID the fake loads the user's window at once, so the AddEvent lines fall
  // between this call's line and "loaded n". loaded starts at -1, so a LoadEvents that never
  // writes it shows as "loaded -1".
  STDMETHODIMP AddUserToAddin(LONG idApp, BSTR sUser, LONG option) override {
    m_r.calls.push_back("AddUserToAddin " + std::to_string(idApp) + " " + Text(sUser) + " " +
                        std::to_string(option));
    if (idApp == DATE_ALARM_SOURCE_ID && m_r.addin) {
      LONG loaded = -1;
      m_r.addin->LoadEvents(sUser, m_r.windowStart, m_r.windowEnd, &loaded);
      m_r.calls.push_back("loaded " + std::to_string(loaded));
    }
    return S_OK;
  }
  STDMETHODIMP DropUserFromAddin(LONG idApp, BSTR sUser) override {
    m_r.calls.push_back("DropUserFromAddin " + std::to_string(idApp) + " " + Text(sUser));
    // OnDropUser reaches the source only for its own id; the optional Uninitialize comes after it.
    if (idApp == DATE_ALARM_SOURCE_ID && m_r.addin) m_r.addin->OnDropUser(sUser);
    if (m_r.uninitialiseOnDrop && m_r.addin) m_r.addin->Uninitialize();
    return S_OK;
  }

 private:
  Recorder& m_r;
  FakeData& m_data;
};

class FakeApplication final : public FakeObject<IAlertApplication> {
 public:
  FakeApplication(Recorder& r, FakeController& controller) : m_r(r), m_controller(controller) {}
  STDMETHODIMP GetAddinController(IUnknown** out) override {
    // The link must give back the reference handed out with the controller; TearDown expects the
    // count to return to zero.
    m_controller.AddRef();
    *out = static_cast<IAlarmAddinController*>(&m_controller);
    return S_OK;
  }
  STDMETHODIMP GetVersion(LONG* version) override {
    *version = 0x400;
    return S_OK;
  }
  STDMETHODIMP OnQuindleBegin(LONG) override { return S_OK; }
  STDMETHODIMP OnQuindleEnd(LONG) override { return S_OK; }
  STDMETHODIMP IsAlarmUser(BSTR, LONG*) override { return S_OK; }
  // Both calls are logged so the option tests can tell which one the link chose.
  STDMETHODIMP ShutdownAfterLastRelease() override {
    m_r.calls.push_back("ShutdownAfterLastRelease");
    return S_OK;
  }
  STDMETHODIMP ContinueAfterLastRelease() override {
    m_r.calls.push_back("ContinueAfterLastRelease");
    return S_OK;
  }

 private:
  Recorder& m_r;
  FakeController& m_controller;
};

// Keeps only the last text, with its fields joined by spaces; an empty text means the link never
// called it.
class FakeFeedback final : public FakeObject<IAlarmFeedback> {
 public:
  STDMETHODIMP SetAlarmFeedbackText(LONG start, LONG end, BSTR description, BSTR user,
                                    LONG isPrivate) override {
    text = std::to_string(start) + " " + std::to_string(end) + " " + Text(description) + " " + Text(user) +
           " " + std::to_string(isPrivate);
    return S_OK;
  }
  std::string text;
};

class DateAlarmLinkTest : public ::testing::Test {
 protected:
  // The window, 1 to 8 January 2030 GMT, holds the 2 January events that AddAlarmedEvent makes.
  // The factory adds the reference the link later gives back. The probe reads appWasRunning on
  // each call, so a case can change it before connecting. Every test starts from startup option 1.
  void SetUp() override {
    recorder.windowStart = static_cast<LONG>(Gmt(2030, 1, 1));
    recorder.windowEnd = static_cast<LONG>(Gmt(2030, 1, 8));
    CDateAlarmLink::SetApplicationFactory([this](IAlertApplication** out) {
      app.AddRef();
      *out = &app;
      return S_OK;
    });
    CDateAlarmLink::SetRunningProbe([this] { return appWasRunning; });
    SetStartupOption(1);
  }
  // The link goes first so that its releases happen before the counts are checked. The static
  // hooks are cleared so they never outlive this fixture.
  void TearDown() override {
    link.reset();
    CDateAlarmLink::SetApplicationFactory(nullptr);
    CDateAlarmLink::SetRunningProbe(nullptr);
    EXPECT_EQ(app.refs, 0u) << "the link keeps no reference to the application";
    EXPECT_EQ(controller.refs, 0u);
  }

  static void SetStartupOption(int option) { TUIWriteProfileInt("Alarms", "Startup", option); }

  // An alarmed one-hour event on 2 January 2030 at the given hour (GMT), alarm 5 minutes before.
  DWORD AddAlarmedEvent(const char* text, int hour = 10) {
    CDateRecord record(&table);
    table.AppendRecord(&record);
    record.SetField(eDateStart, Gmt(2030, 1, 2, hour));
    record.SetField(eDateEnd, Gmt(2030, 1, 2, hour + 1));
    record.SetSummary(text);
    record.SetBool(eDateAlarm, TRUE);
    record.SetField(eDateAlarmAdvance, 5);
    record.SetAlarmAdvUnit(0);
    // The record ID lets a test find the record again through CDateIterator.
    return record.GetRecordID();
  }

  // An ASSERT that fails here returns only from this helper, and the test goes on.
  void ConnectAs(const char* user) {
    ASSERT_EQ(link->Connect(), S_OK);
    ASSERT_EQ(link->RegisterAddin(), S_OK);
    link->HandleUserChange(user, &table);
  }

  std::vector<std::string> Calls(const char* prefix) const {
    std::vector<std::string> out;
    // rfind(prefix, 0) == 0 tests whether the call starts with the prefix.
    for (const std::string& call : recorder.calls)
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }

  // The members are declared in dependency order: the recorder before the fakes that keep
  // references to it, data before the controller, and the controller before the application. The
  // link, declared last, is destroyed first.
  Recorder recorder;
  FakeData data{recorder};
  FakeController controller{recorder, data};
  FakeApplication app{recorder, controller};
  bool appWasRunning = false;
  CDateTable table;
  std::unique_ptr<CDateAlarmLink> link = std::make_unique<CDateAlarmLink>();
};

// A failed query must leave the link unconnected and holding no reference to the application.
// HandleUserChange then returns 1 and makes no calls. A failing factory's HRESULT comes back from
// Connect unchanged.
TEST_F(DateAlarmLinkTest, AFailedControllerQueryIsAFailedConnectionThatKeepsNothing) {
  controller.answersQuery = false;
  EXPECT_TRUE(FAILED(link->Connect()));
  EXPECT_FALSE(link->IsConnected());
  EXPECT_EQ(app.refs, 0u);
  EXPECT_EQ(link->HandleUserChange("Ann", &table), 1);
  EXPECT_TRUE(recorder.calls.empty());

  CDateAlarmLink::SetApplicationFactory([](IAlertApplication**) { return REGDB_E_CLASSNOTREG; });
  EXPECT_EQ(link->Connect(), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(link->IsConnected());
}

struct StartupCase {
  const char* name;
  bool running;
  int option;
  std::vector<std::string> calls;
  // The load mode the link reports after connecting; in every case it matches the last number
  // passed with AddUserToAddin.
  int loadMode;
};

// A fresh application gets the user with option 2. With startup option 2 the link first sends
// ContinueAfterLastRelease. An application that was already running first has Ann dropped from id
// 65, and she is then added with option 1.
TEST_F(DateAlarmLinkTest, StartUpAddsTheUserAndHandsTheAlarmsOfTheWindow) {
  const StartupCase cases[] = {
      {"fresh, option 1", false, 1, {"AddUserToAddin 1065 Ann 2", "AddEvent 1065", "loaded 1"}, 2},
      {"fresh, option 2",
       false,
       2,
       {"ContinueAfterLastRelease", "AddUserToAddin 1065 Ann 2", "AddEvent 1065", "loaded 1"},
       2},
      {"already running",
       true,
       2,
       {"DropUserFromAddin 65 Ann", "AddUserToAddin 1065 Ann 1", "AddEvent 1065", "loaded 1"},
       1},
  };
  AddAlarmedEvent("Dentist");
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    link = std::make_unique<CDateAlarmLink>();
    recorder.calls.clear();
    appWasRunning = c.running;
    SetStartupOption(c.option);
    ConnectAs("Ann");
    std::vector<std::string> seen;
    // InitializeNewAddin is left out, and each AddEvent line is cut to its first 13 characters,
    // "AddEvent 1065", because the key varies.
    for (const std::string& call : recorder.calls)
      if (call.rfind("InitializeNewAddin", 0) != 0)
        seen.push_back(call.substr(0, call.rfind("AddEvent", 0) == 0 ? 13 : std::string::npos));
    EXPECT_EQ(seen, c.calls);
    EXPECT_EQ(link->GetLoadMode(), c.loadMode);
    // Each case clears the user, revokes and disconnects before the next link replaces this one.
    link->HandleUserChange("", nullptr);
    link->RevokeAddin();
    link->Disconnect();
  }
}

// Each reload reports 1, yet the entry already handed gets no second AddEvent, and
// DateAlarmEntries keeps a single entry for Ann.
TEST_F(DateAlarmLinkTest, LoadingTheSameWindowAgainAddsNoDuplicates) {
  AddAlarmedEvent("Dentist");
  ConnectAs("Ann");
  ASSERT_EQ(Calls("AddEvent").size(), 1u);
  LONG loaded = 0;
  for (int poll = 0; poll < 3; ++poll) {
    recorder.addin->LoadEvents(CComBSTR("Ann"), recorder.windowStart, recorder.windowEnd, &loaded);
    EXPECT_EQ(loaded, 1);
  }
  EXPECT_EQ(Calls("AddEvent").size(), 1u);
  size_t entries = 0;
  for (const auto& [key, entry] : DateAlarmEntries()) entries += entry.user == "Ann" ? 1 : 0;
  EXPECT_EQ(entries, 1u);
  // Clearing the user makes the fake controller pass OnDropUser to the source, which removes Ann's
  // entries from DateAlarmEntries.
  link->HandleUserChange("", nullptr);
}

TEST_F(DateAlarmLinkTest, OnlyTheHeldUsersTableIsLoadedWithUserNamesInAnyCase) {
  AddAlarmedEvent("Dentist");
  ConnectAs("Ann");
  recorder.calls.clear();
  LONG loaded = -1;
  recorder.addin->LoadEvents(CComBSTR("Bob"), recorder.windowStart, recorder.windowEnd, &loaded);
  EXPECT_EQ(loaded, 0) << "Bob's alarms are not served from Ann's table";
  EXPECT_TRUE(Calls("AddEvent").empty());

  // User names match regardless of case: "ANN" drops Ann's entries, and "aNN" finds her table
  // again and hands the entry anew.
  recorder.addin->OnDropUser(CComBSTR("ANN"));
  for (const auto& [key, entry] : DateAlarmEntries()) EXPECT_NE(entry.user, "Ann");
  recorder.addin->LoadEvents(CComBSTR("aNN"), recorder.windowStart, recorder.windowEnd, &loaded);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(Calls("AddEvent").size(), 1u);
  link->HandleUserChange("", nullptr);
}

TEST_F(DateAlarmLinkTest, AUserChangeDropsTheOldUserAndLoadsTheNewOneFromNow) {
  ConnectAs("Ann");
  recorder.calls.clear();
  // The old user is dropped from the source before the new one is added with option 1.
  link->HandleUserChange("Bob", &table);
  EXPECT_EQ(Calls("DropUserFromAddin"), std::vector<std::string>{"DropUserFromAddin 1065 Ann"});
  EXPECT_EQ(Calls("AddUserToAddin"), std::vector<std::string>{"AddUserToAddin 1065 Bob 1"});
  EXPECT_STREQ(link->GetCurrentUser(), "Bob");

  recorder.calls.clear();
  // With option 2 and no new user, Bob leaves the source and is added under id 65 with option 1,
  // and the link's current user becomes empty.
  SetStartupOption(2);
  link->HandleUserChange("", nullptr);
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"DropUserFromAddin 1065 Bob", "AddUserToAddin 65 Bob 1"}));
  EXPECT_TRUE(link->GetCurrentUser().IsEmpty());
}

TEST_F(DateAlarmLinkTest, AnApplicationThatUninitialisesTheSourceDuringACallDisconnectsTheLink) {
  ConnectAs("Ann");
  // The fake uninitialises the source while the link is inside its drop call; the link must notice
  // this and stop before adding Bob.
  recorder.uninitialiseOnDrop = true;
  recorder.calls.clear();
  link->HandleUserChange("Bob", &table);
  EXPECT_FALSE(link->IsConnected());
  EXPECT_TRUE(Calls("AddUserToAddin").empty()) << "nothing follows once the source is gone";
  // The disconnected link will not revoke, so the reference the fake took at registration is given
  // back here.
  recorder.addin->Release();
  recorder.addin = nullptr;
}

struct OptionCase {
  const char* name;
  int from, to;
  std::vector<std::string> calls;
  bool connectedAfter;
};

// Between options 1 and 2 only the call about the last release changes, and the link stays
// connected. Going to 0 drops the user, revokes and disconnects; going from 2 to 0 also sends
// ShutdownAfterLastRelease after the revoke. In every case the held option follows the new one.
TEST_F(DateAlarmLinkTest, OptionChangesStartStopOrKeepTheApplication) {
  const OptionCase cases[] = {
      {"2 to 1", 2, 1, {"ShutdownAfterLastRelease"}, true},
      {"1 to 2", 1, 2, {"ContinueAfterLastRelease"}, true},
      {"1 to 0", 1, 0, {"DropUserFromAddin 1065 Ann", "RevokeAddin 1065"}, false},
      {"2 to 0", 2, 0, {"DropUserFromAddin 1065 Ann", "RevokeAddin 1065", "ShutdownAfterLastRelease"}, false},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetStartupOption(c.from);
    link = std::make_unique<CDateAlarmLink>();
    ConnectAs("Ann");
    recorder.calls.clear();
    SetStartupOption(c.to);
    link->OnOptionsChanged("Ann", &table);
    EXPECT_EQ(recorder.calls, c.calls);
    EXPECT_EQ(link->IsConnected(), c.connectedAfter);
    EXPECT_EQ(link->GetHeldStartupOption(), c.to);
    if (link->IsConnected()) {
      link->HandleUserChange("", nullptr);
      link->RevokeAddin();
      link->Disconnect();
    }
  }
  // From 0, option 1 starts the application, registers and adds the user.
  SetStartupOption(0);
  link = std::make_unique<CDateAlarmLink>();
  recorder.calls.clear();
  SetStartupOption(1);
  // Ann is added with option 2, as on a fresh start.
  link->OnOptionsChanged("Ann", &table);
  EXPECT_TRUE(link->IsConnected());
  EXPECT_EQ(Calls("AddUserToAddin"), std::vector<std::string>{"AddUserToAddin 1065 Ann 2"});
  link->HandleUserChange("", nullptr);
  link->RevokeAddin();
  link->Disconnect();
}

TEST_F(DateAlarmLinkTest, RemovingOneOfTwinEventsRemovesOneEntry) {
  DWORD first = AddAlarmedEvent("Standup");
  AddAlarmedEvent("Standup");
  ConnectAs("Ann");
  ASSERT_EQ(Calls("AddEvent").size(), 2u) << "twin events each get an entry";
  CDateRecord record(&table);
  ASSERT_EQ(CDateIterator(&table).FindByRecordID(first, record), 0);
  recorder.calls.clear();
  // Removing one twin sends exactly one RemoveEvent, because entries are tied to their record and
  // not to equal text or times.
  link->RemoveAlarm(&record);
  EXPECT_EQ(Calls("RemoveEvent").size(), 1u);

  // A changed record: its old keys go, the new occurrence is handed over.
  std::vector<DWORD> keys;
  CDateRecord twin(&table);
  CDateIterator records(&table);
  // FindFirst reaches the original record, whose entry was just removed; FindNext reaches the
  // twin, which still has its entry.
  records.FindFirst(twin);
  records.FindNext(twin);
  // The keys are collected while the record still has its old times. After the change they are
  // removed, and AddAlarm hands over the 3 January occurrence, which is still inside the window.
  link->CollectRecordAlarmKeys(&twin, keys);
  ASSERT_EQ(keys.size(), 1u);
  twin.SetField(eDateStart, Gmt(2030, 1, 3, 9));
  twin.SetField(eDateEnd, Gmt(2030, 1, 3, 10));
  link->RemoveAlarmKeys(keys);
  link->AddAlarm(&twin);
  EXPECT_EQ(Calls("RemoveEvent").size(), 2u);
  EXPECT_EQ(Calls("AddEvent").size(), 1u);
  link->HandleUserChange("", nullptr);
}

// Entries belong to their record: a twin added while connected (a copy of an alarmed event) gets
// its own entry and keeps it when the original goes, and loading the window again hands nothing twice.
TEST_F(DateAlarmLinkTest, ATwinAddedWhileConnectedKeepsItsOwnEntry) {
  const DWORD original = AddAlarmedEvent("Standup");
  ConnectAs("Ann");
  ASSERT_EQ(Calls("AddEvent").size(), 1u);
  recorder.calls.clear();

  // The copy: its bracket collects no key of the original, then adds its own entry.
  const DWORD copyId = AddAlarmedEvent("Standup");
  CDateRecord copy(&table);
  ASSERT_EQ(CDateIterator(&table).FindByRecordID(copyId, copy), 0);
  std::vector<DWORD> keys;
  link->CollectRecordAlarmKeys(&copy, keys);
  EXPECT_TRUE(keys.empty()) << "the original's entry is not the copy's";
  link->RemoveAlarmKeys(keys);
  link->AddAlarm(&copy);
  EXPECT_EQ(Calls("AddEvent").size(), 1u);
  EXPECT_TRUE(Calls("RemoveEvent").empty());

  // The window loaded again: both entries are known.
  recorder.calls.clear();
  LONG loaded = 0;
  recorder.addin->LoadEvents(CComBSTR("Ann"), recorder.windowStart, recorder.windowEnd, &loaded);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(Calls("AddEvent").empty());

  // Deleting the original leaves the copy's entry.
  CDateRecord first(&table);
  ASSERT_EQ(CDateIterator(&table).FindByRecordID(original, first), 0);
  link->RemoveAlarm(&first);
  EXPECT_EQ(Calls("RemoveEvent").size(), 1u);
  int left = 0;
  // Counts Ann's entries tied to the copy's record ID; exactly one must survive the removal of the
  // original.
  for (const auto& [key, entry] : DateAlarmEntries()) left += entry.user == "Ann" && entry.record == copyId;
  EXPECT_EQ(left, 1);
  link->HandleUserChange("", nullptr);
}

// The key is looked up by text and user because the link assigns the keys. An unknown key still
// answers S_OK but leaves the feedback uncalled.
TEST_F(DateAlarmLinkTest, TheNotificationGivesTheEntrysTextAndIgnoresUnknownKeys) {
  AddAlarmedEvent("Dentist");
  ConnectAs("Ann");
  LONG key = -1;
  for (const auto& [k, entry] : DateAlarmEntries())
    if (entry.description == "Dentist" && entry.user == "Ann") key = k;
  ASSERT_GE(key, 0);
  CComObject<CDesktopDateAlarmNotify>* notify = nullptr;
  ASSERT_EQ(CComObject<CDesktopDateAlarmNotify>::CreateInstance(&notify), S_OK);
  // CComObject::CreateInstance returns the object with no references, so this AddRef holds it and
  // the Release below destroys it.
  notify->AddRef();
  FakeFeedback feedback;
  EXPECT_EQ(notify->OnAlarmEvent(DATE_ALARM_SOURCE_ID, key, CComBSTR("Ann"), &feedback), S_OK);
  // The fields are start, end, description, user and private flag: 10:00 to 11:00 GMT on 2
  // January, "Dentist", "Ann", 0.
  EXPECT_EQ(feedback.text, std::to_string(Gmt(2030, 1, 2, 10)) + " " + std::to_string(Gmt(2030, 1, 2, 11)) +
                               " Dentist Ann 0");
  feedback.text.clear();
  EXPECT_EQ(notify->OnAlarmEvent(DATE_ALARM_SOURCE_ID, 999999, CComBSTR("Ann"), &feedback), S_OK);
  EXPECT_TRUE(feedback.text.empty());
  notify->Release();
  link->HandleUserChange("", nullptr);
}

// A reload that comes after an alarm's instant hands that alarm, already due, so that it rings late;
// the alarm that rang before the reload is not handed again. The reload comes from the application
// (it dropped the user and asks for the window again: a time change, the source registered again),
// or from the Date Book itself after the system's zone moved from New York to Tokyo, which moves
// all-day events (there the second alarm falls due only because of the move, and the first one,
// moved too, is still the alarm that rang).
TEST_F(DateAlarmLinkTest, AReloadAfterAnAlarmsInstantHandsItButNotWhatRang) {
  // In the timed case the alarms fall five minutes before 10:00 and 11:00, at 09:55 and 10:55. The
  // clock rings at 10:30, after the first alarm only, and reloads at 11:30, after both, so only
  // Missed is handed.
  struct Case {
    const char* what;
    bool allDay;  // all-day events (alarm two hours before the day), else timed ones
    __int64 rangStart, missedStart;
    __int64 ringsAt, reloadsAt;  // the first alarm rings, then the reload comes
    const char* zoneAfter;       // the zone the reload finds; null: unchanged
  };
  const Case cases[] = {
      {"the application asks again", false, Gmt(2030, 1, 2, 10), Gmt(2030, 1, 2, 11), Gmt(2030, 1, 2, 10, 30),
       Gmt(2030, 1, 2, 11, 30), nullptr},
      {"the zone moved", true, Gmt(2030, 1, 3), Gmt(2030, 1, 4), Gmt(2030, 1, 3, 3, 30), Gmt(2030, 1, 3, 14),
       "Asia/Tokyo"},
  };
  // Puts the clock back on real time when the test ends, even when an ASSERT leaves the test
  // early.
  struct ClockBack {
    ~ClockBack() { skarn::Clock::useRealTime(); }
  } clockBack;
  // Records are appended under the given ids. An all-day event ends at its start and takes its
  // advance with unit 1; a timed one lasts an hour and uses unit 0.
  auto addEvent = [](CDateTable& to, DWORD id, const char* text, __int64 start, bool allDay) {
    CDateRecord record(&to);
    to.AppendRecord(&record, id);
    record.SetField(eDateStart, start);
    record.SetField(eDateEnd, start + (allDay ? 0 : 3600));
    record.SetBool(eDateUntimed, allDay);
    record.SetSummary(text);
    record.SetBool(eDateAlarm, TRUE);
    record.SetField(eDateAlarmAdvance, allDay ? 2 : 5);
    record.SetAlarmAdvUnit(allDay ? 1 : 0);
  };
  // Returns -1 when the record has no entry for Ann.
  auto keyOf = [](DWORD record) {
    for (const auto& [key, entry] : DateAlarmEntries())
      if (entry.record == record && entry.user == "Ann") return key;
    return LONG(-1);
  };
  // Each case takes two fresh ids, 101 and 102, then 103 and 104, so the keys of one case never
  // match another case's records.
  DWORD ids = 100;  // each row its own records
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skarn::testing::ScopedEnv zone("SKARN_TZ", "America/New_York");
    const DWORD rang = ++ids, missed = ++ids;
    link = std::make_unique<CDateAlarmLink>();
    recorder.calls.clear();
    appWasRunning = true;  // the user is added from now on, as after a user change
    // The virtual clock takes milliseconds, hence seconds * 1000.
    skarn::Clock::setVirtual(c.ringsAt * 1000);
    CDateTable own;
    addEvent(own, rang, "Rang", c.rangStart, c.allDay);
    addEvent(own, missed, "Missed", c.missedStart, c.allDay);
    ASSERT_EQ(link->Connect(), S_OK);
    ASSERT_EQ(link->RegisterAddin(), S_OK);
    link->HandleUserChange("Ann", &own);
    CComObject<CDesktopDateAlarmNotify>* notify = nullptr;
    ASSERT_EQ(CComObject<CDesktopDateAlarmNotify>::CreateInstance(&notify), S_OK);
    notify->AddRef();
    FakeFeedback feedback;
    notify->OnAlarmEvent(DATE_ALARM_SOURCE_ID, keyOf(rang), CComBSTR("Ann"), &feedback);
    notify->Release();
    ASSERT_NE(feedback.text.find("Rang"), std::string::npos);

    // Nothing reloads until after the second alarm's instant.
    skarn::Clock::setVirtual(c.reloadsAt * 1000);
    recorder.calls.clear();
    if (c.zoneAfter) {
      // This scope ends right after RelinkTable, so only the relink sees Tokyo.
      skarn::testing::ScopedEnv moved("SKARN_TZ", c.zoneAfter);
      link->RelinkTable(&own);
    } else {
      // The reload from the application side: it drops the user, then asks for the window again.
      recorder.addin->OnDropUser(CComBSTR("Ann"));
      LONG loaded = 0;
      recorder.addin->LoadEvents(CComBSTR("Ann"), recorder.windowStart, recorder.windowEnd, &loaded);
    }
    // keyOf(missed) is read after the reload, so it names the entry as it stands then; Rang gets
    // no second AddEvent.
    EXPECT_EQ(Calls("AddEvent"),
              std::vector<std::string>{"AddEvent 1065 " + std::to_string(keyOf(missed)) + " Ann"});
    link->HandleUserChange("", nullptr);
  }
}

}  // namespace
