// The registry, the event table and polling, with a fake source and a fake service on the
// virtual clock: each scenario is checked by the alarms that fire.
#include <gtest/gtest.h>

#include <deque>

#include "alerts/alertapp/AlertAppResources.h"
#include "alerts/alertapp/tests/AlarmFakes.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/Clock.h"

CComModule _Module;

namespace {

const skarn::com::TypeLibRegistration s_own(AlertAppLib());
const skarn::com::TypeLibRegistration s_sources(AlarmSourceLib(),
                                                skarn::com::TypeLibRegistration::Role::Used);

using alerttest::Alarm;
using alerttest::FakeSink;
using alerttest::FakeSource;
using Fired = FakeSink::Fired;

constexpr DWORD T0 = 1700000000;
constexpr LONG kDateBook = 1065;
constexpr LONG kOutside = 65;

class AlarmManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    skarn::Clock::setVirtual(int64_t(T0) * 1000);
    CAlarmManager::SetCurrent(&m_manager);
    m_manager.SetSink(&m_sink);
  }
  void TearDown() override {
    m_manager.RevokeAllAddins();
    m_manager.SetSink(nullptr);
    CAlarmManager::SetCurrent(nullptr);
    CoUninitialize();
    skarn::Clock::useRealTime();
  }
  static DWORD Now() { return static_cast<DWORD>(skarn::Clock::nowSeconds()); }

  void Register(LONG id, FakeSource& source) {
    ASSERT_EQ(m_manager.InitializeNewAddin(id, "Source", &source, nullptr), S_OK);
  }
  // Walks the clock to `until` in steps, firing what is due and ticking the poll timer when its
  // interval has passed, as the service and the engine thread would.
  std::vector<Fired> Run(DWORD until, DWORD step = 60) {
    std::vector<Fired> fired;
    const DWORD interval =
        CAlarmManager::PollTimerInterval(ZOVGetProfileInt("Alarms", "DefaultAlarmPeriod", 43200)) / 1000;
    DWORD nextTick = Now() + interval;
    auto fire = [&] {
      auto now = m_sink.FireDue(m_manager, Now());
      fired.insert(fired.end(), now.begin(), now.end());
    };
    fire();
    while (Now() < until) {
      skarn::Clock::advance(int64_t(step) * 1000);
      fire();
      if (Now() >= nextTick) {
        m_manager.OnPollTick();
        nextTick += interval;
        fire();
      }
    }
    return fired;
  }

  // Sources live until TearDown has revoked them.
  FakeSource& NewSource() { return m_sources.emplace_back(); }

  CAlarmManager m_manager;
  FakeSink m_sink;
  std::deque<FakeSource> m_sources;
};

TEST(AlarmPollTimer, IntervalFollowsThePeriodWithinWhatATimerHolds) {
  struct Case {
    LONG period;
    UINT interval;
  };
  const Case cases[] = {{0, 1000},
                        {1, 1000},
                        {43200, 43200000},
                        {2147483, 2147483000u},
                        {2147484, 0x7FFFFFFF},
                        {3000000, 0x7FFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(CAlarmManager::PollTimerInterval(c.period), c.interval) << c.period;
}

TEST_F(AlarmManagerTest, ScenariosFireEachAlarmOnceAtItsTime) {
  struct Case {
    const char* what;
    LONG period;
    LONG baseOffset;  // AlarmBaseTime relative to the start; 0: none saved
    LONG startOption;
    std::vector<LONG> alarms;  // due times relative to the start, keys 1, 2, ...
    std::vector<LONG> fired;   // keys expected to fire, in order
    DWORD horizon;
  };
  const Case cases[] = {
      {"alarms across three poll windows", 43200, 0, 2, {100, 50000, 100000, 200000}, {1, 2, 3}, 150000},
      {"an alarm missed since the saved base time fires at once",
       43200,
       -3600,
       2,
       {-1800, 600},
       {1, 2},
       3600},
      {"an alarm before a base time in the future is not reported", 43200, 7200, 2, {-600, 600}, {2}, 3600},
      {"start option 1 also reports from the window's start", 43200, -3600, 1, {-1800, 600}, {1, 2}, 3600},
      {"a period longer than a timer holds loses nothing",
       3000000,
       0,
       2,
       {100, 2500000, 2900000},
       {1, 2, 3},
       2950000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skarn::Clock::setVirtual(int64_t(T0) * 1000);
    m_sink.m_tasks.clear();
    ZOVWriteProfileInt("Alarms", "DefaultAlarmPeriod", c.period);
    ZOVWriteProfileInt("Alarms", "AlarmBaseTime", c.baseOffset ? static_cast<int>(T0 + c.baseOffset) : 0);
    FakeSource& source = NewSource();
    for (size_t i = 0; i < c.alarms.size(); ++i)
      source.m_alarms.push_back({"Ann", static_cast<LONG>(i + 1), static_cast<DWORD>(T0 + c.alarms[i])});
    m_manager.StartPollTimer();
    Register(kDateBook, source);
    m_manager.AddUserToAddin(kDateBook, "Ann", c.startOption);

    std::vector<Fired> fired = Run(T0 + c.horizon, c.period > 100000 ? 3600 : 60);

    std::vector<LONG> keys;
    for (const Fired& f : fired) {
      keys.push_back(f.key);
      const DWORD due = T0 + c.alarms[f.key - 1];
      EXPECT_GE(f.at, due) << "key " << f.key;
      EXPECT_LT(f.at, std::max(due, T0) + 3600) << "key " << f.key;
    }
    EXPECT_EQ(keys, c.fired);
    m_manager.RevokeAddin(kDateBook);
    m_manager.KillPollTimer();
  }
}

// A reload that runs only after an alarm's instant (the machine busy, the program held while the
// clock, the zone or the user changed, or while the source came back) still rings that alarm, late;
// the alarm that rang before the reload does not ring again.
TEST_F(AlarmManagerTest, AReloadThatRunsAfterAnAlarmsInstantRingsItLateAndNothingTwice) {
  enum class Reload { clockSet, zoneMoved, userSwitched, sourceRegisteredAgain };
  struct Case {
    const char* what;
    Reload reload;
    LONG key;          // the alarm that rings after the reload
    const char* user;  // its user
    LONG lateBy;       // how long after the reload's start it rings
  };
  const Case cases[] = {
      {"the clock set forward", Reload::clockSet, 2, "Ann", 3600},
      {"the zone moved the alarm earlier", Reload::zoneMoved, 2, "Ann", 0},
      {"the desktop switched to another user", Reload::userSwitched, 3, "Bob", 0},
      {"the source registered again", Reload::sourceRegisteredAgain, 2, "Ann", 0},
  };
  DWORD t0 = T0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t0 += 86400;  // each row a day of its own, so what one row rang is nothing to the next
    skarn::Clock::setVirtual(int64_t(t0) * 1000);
    m_sink.m_tasks.clear();
    ZOVWriteProfileInt("Alarms", "DefaultAlarmPeriod", 43200);
    ZOVWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(t0 - 600));
    m_manager.StartPollTimer();
    const std::vector<Alarm> alarms = {{"Ann", 1, t0 + 60}, {"Ann", 2, t0 + 300}, {"Bob", 3, t0 + 200}};
    FakeSource* source = &NewSource();
    source->m_alarms = alarms;
    Register(kDateBook, *source);
    m_manager.AddUserToAddin(kDateBook, "Ann", 1);
    const std::vector<Fired> early = {{kDateBook, 1, "Ann", t0 + 60}};
    ASSERT_EQ(Run(t0 + 60), early);

    // Nothing runs until the reload: the application is held across the next instants.
    const DWORD held = t0 + 400;
    skarn::Clock::setVirtual(int64_t(held) * 1000);
    switch (c.reload) {
      case Reload::clockSet:
        skarn::Clock::setVirtual(int64_t(held + 3600) * 1000);
        m_manager.OnTimeChange();
        break;
      case Reload::zoneMoved:
        source->m_alarms[1].due = t0 + 250;
        m_manager.OnTimeChange();
        break;
      case Reload::userSwitched:
        m_manager.DropUserFromAddin(kDateBook, "Ann");
        m_manager.AddUserToAddin(kDateBook, "Bob", 1);
        break;
      case Reload::sourceRegisteredAgain:
        source = &NewSource();
        source->m_alarms = alarms;
        Register(kDateBook, *source);
        m_manager.AddUserToAddin(kDateBook, "Ann", 1);
        break;
    }
    const std::vector<Fired> late = {{kDateBook, c.key, c.user, held + static_cast<DWORD>(c.lateBy)}};
    EXPECT_EQ(Run(Now() + 120), late);
    m_manager.RevokeAddin(kDateBook);
    m_manager.KillPollTimer();
  }
}

// The source hears of the same change as the alarm application and reports its alarms again just
// after it answered the application's drop, before the application read that answer; the load that
// follows reports nothing it holds already. Whatever made the application reload, the alarm rings
// once, at its time.
TEST_F(AlarmManagerTest, AnAlarmReportedAgainAsTheSourceAnswersADropRingsOnce) {
  enum class Reload { timeChange, pollTick, userAddedAgain };
  const std::pair<const char*, Reload> cases[] = {{"a time change", Reload::timeChange},
                                                  {"the poll timer", Reload::pollTick},
                                                  {"the user added again", Reload::userAddedAgain}};
  DWORD t0 = T0;
  for (const auto& [what, reload] : cases) {
    SCOPED_TRACE(what);
    t0 += 86400;
    skarn::Clock::setVirtual(int64_t(t0) * 1000);
    m_sink.m_tasks.clear();
    ZOVWriteProfileInt("Alarms", "DefaultAlarmPeriod", 43200);
    ZOVWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(t0 - 600));
    m_manager.StartPollTimer();
    FakeSource& source = NewSource();
    source.m_alarms = {{"Ann", 1, t0 + 300}};
    source.m_holdsWhatItReported = true;
    source.m_reportsAfterDrop = true;
    Register(kDateBook, source);
    m_manager.AddUserToAddin(kDateBook, "Ann", 1);

    skarn::Clock::advance(60 * 1000);
    switch (reload) {
      case Reload::timeChange:
        m_manager.OnTimeChange();
        break;
      case Reload::pollTick:
        m_manager.OnPollTick();
        break;
      case Reload::userAddedAgain:
        m_manager.AddUserToAddin(kDateBook, "Ann", 1);
        break;
    }
    ASSERT_EQ(source.m_drops.size(), 1u) << "the reload dropped the user first";
    const std::vector<Fired> once = {{kDateBook, 1, "Ann", t0 + 300}};
    EXPECT_EQ(Run(t0 + 900), once);
    m_manager.RevokeAddin(kDateBook);
    m_manager.KillPollTimer();
  }
}

TEST_F(AlarmManagerTest, UsersAddedDroppedAndSwitchedFireOnlyTheirOwnAlarms) {
  ZOVWriteProfileInt("Alarms", "AlarmBaseTime", 0);
  m_manager.StartPollTimer();
  FakeSource& date = NewSource();
  FakeSource& outside = NewSource();
  date.m_alarms = {{"Ann", 1, T0 + 600}, {"Bob", 2, T0 + 900}};
  outside.m_alarms = {{"Ann", 7, T0 + 1200}};
  Register(kDateBook, date);
  Register(kOutside, outside);

  // Adding a user who is loaded already does not schedule the alarms twice.
  m_manager.AddUserToAddin(kDateBook, "Ann", 1);
  m_manager.AddUserToAddin(kDateBook, "Ann", 1);
  m_manager.AddUserToAddin(kOutside, "Ann", 1);
  EXPECT_EQ(m_manager.Events().size(), 2u);

  // Dropping Ann from the Date Book keeps her alarm of the other source.
  m_manager.DropUserFromAddin(kDateBook, "Ann");
  // Once before the reload of the second add, once now.
  EXPECT_EQ(date.m_drops, (std::vector<std::string>{"Ann", "Ann"}));
  // The desktop switches to Bob.
  m_manager.AddUserToAddin(kDateBook, "Bob", 1);

  const std::vector<Fired> expected = {{kDateBook, 2, "Bob", T0 + 900}, {kOutside, 7, "Ann", T0 + 1200}};
  EXPECT_EQ(Run(T0 + 1800), expected);
}

TEST_F(AlarmManagerTest, ASourceReplacedAfterACrashFiresOnlyItsNewAlarms) {
  m_manager.StartPollTimer();
  FakeSource& crashed = NewSource();
  crashed.m_alarms = {{"Ann", 1, T0 + 600}, {"Ann", 2, T0 + 900}};
  Register(kDateBook, crashed);
  m_manager.AddUserToAddin(kDateBook, "Ann", 1);
  ASSERT_EQ(m_sink.m_tasks.size(), 2u);
  std::shared_ptr<CAlarmAddinEntry> oldEntry = m_manager.FindEntry(kDateBook);

  // The desktop comes back and registers again; its keys start afresh.
  FakeSource& restarted = NewSource();
  restarted.m_alarms = {{"Ann", 1, T0 + 900}};
  Register(kDateBook, restarted);
  m_manager.AddUserToAddin(kDateBook, "Ann", 1);

  EXPECT_EQ(crashed.m_uninitializeCalls, 1);
  EXPECT_FALSE(oldEntry->initialized) << "the old entry is revoked, and still there for whoever holds it";
  EXPECT_EQ(m_sink.m_tasks.size(), 1u);
  const std::vector<Fired> expected = {{kDateBook, 1, "Ann", T0 + 900}};
  EXPECT_EQ(Run(T0 + 1800), expected);
}

TEST_F(AlarmManagerTest, RemoveEventTakesTheFirstOfARepeatedKey) {
  m_manager.AddEvent(kDateBook, 5, "Ann", T0 + 100);
  m_manager.AddEvent(kDateBook, 5, "Ann", T0 + 200);
  EXPECT_EQ(m_manager.RemoveEvent(kDateBook, 5), S_OK);
  ASSERT_EQ(m_manager.Events().size(), 1u);
  EXPECT_EQ(m_manager.Events()[0].dueTime, T0 + 200);
  ASSERT_EQ(m_sink.m_tasks.size(), 1u);
  EXPECT_EQ(m_sink.m_tasks[0].due, T0 + 200);
  EXPECT_EQ(m_manager.RemoveEvent(kDateBook, 5), S_OK);
  EXPECT_EQ(m_manager.RemoveEvent(kDateBook, 5), S_FALSE);
}

TEST_F(AlarmManagerTest, RevokeDropsTheSourceAndAFailedInitializeLeavesItUnregistered) {
  m_manager.StartPollTimer();
  FakeSource& source = NewSource();
  source.m_alarms = {{"Ann", 1, T0 + 600}};
  Register(kDateBook, source);
  m_manager.AddUserToAddin(kDateBook, "Ann", 1);
  EXPECT_EQ(m_manager.RevokeAddin(kDateBook), S_OK);
  EXPECT_EQ(source.m_uninitializeCalls, 1);
  EXPECT_TRUE(m_manager.Events().empty());
  EXPECT_TRUE(m_sink.m_tasks.empty());
  EXPECT_EQ(m_manager.RevokeAddin(4711), S_FALSE);

  FakeSource& refusing = NewSource();
  refusing.m_initializeResult = S_FALSE;
  EXPECT_EQ(m_manager.InitializeNewAddin(kOutside, "Refusing", &refusing, nullptr), S_FALSE);
  EXPECT_FALSE(m_manager.FindEntry(kOutside)->initialized);
}

TEST_F(AlarmManagerTest, ProfileSourcesSkipAnIndexWithoutId) {
  ZOVWriteProfileInt("Alarms", "AlarmComponentCount", 3);
  ZOVWriteProfileInt("AlarmComponent0", "ComponentID", 65);
  ZOVWriteProfileString("AlarmComponent0", "Name", "Outside");
  ZOVWriteProfileInt("AlarmComponent1", "ComponentID", 0);
  ZOVWriteProfileInt("AlarmComponent2", "ComponentID", 67);
  ZOVWriteProfileString("AlarmComponent2", "Clsid_Addin", "No.Such.Class");
  ZOVWriteProfileString("Preferences", "DesktopUser", "Ann");
  m_manager.ReadKnownUsers();
  m_manager.ReadKnownUsers();
  m_manager.ReadAddinComponents();
  EXPECT_EQ(m_manager.KnownUsers(), std::vector<std::string>{"Ann"});
  auto entries = m_manager.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->id, 65);
  EXPECT_EQ(entries[0]->name, "Outside");
  EXPECT_EQ(entries[1]->id, 67);
  // A class that cannot be found leaves the entry unloaded.
  EXPECT_FALSE(m_manager.LoadAddin(entries[1], 1));
  EXPECT_FALSE(entries[1]->initialized);
}

TEST_F(AlarmManagerTest, EngineCommandsStopAndRestartProfileSourcesOnly) {
  ZOVWriteProfileInt("Alarms", "AlarmBaseTime", 0);
  m_manager.StartPollTimer();
  FakeSource& client = NewSource();
  client.m_alarms = {{"Ann", 1, T0 + 600}};
  Register(kDateBook, client);
  m_manager.AddUserToAddin(kDateBook, "Ann", 1);

  m_manager.OnEngineCommand(1);
  EXPECT_EQ(m_manager.PollTimerId(), 0u);
  EXPECT_EQ(m_manager.Events().size(), 1u) << "a client-registered source keeps its alarms";
  EXPECT_EQ(static_cast<DWORD>(ZOVGetProfileInt("Alarms", "AlarmBaseTime", 0)), T0);
  m_manager.OnEngineCommand(2);
  EXPECT_NE(m_manager.PollTimerId(), 0u);
  EXPECT_EQ(client.m_loads.size(), 1u);
}

}  // namespace
