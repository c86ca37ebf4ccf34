#include <map>
#include <string>

#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateAlarmLinkService.h"
#include "agendo/dialogs/CDateFindDlg.h"
#include "agendo/tests/DateViewFixture.h"
#include "outside/tabula/CategoryList.h"
#include "outside/tuvoui/CGlobalFindInfo.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/Dialogs.h"

namespace date_view_test {
namespace {

__int64 Local(int year, int month, int day, int hour = 0, int minute = 0) {
  return CTimeTz(year, month, day, hour, minute, 0).GetTime();
}

__int64 GmtDay(int year, int month, int day) {
  return CTimeTz(year, month, day, 0, 0, 0, "GMT").GetTime();
}

class DateViewFindTest : public DateViewTest {
 protected:
  // The descriptions the desktop's find gets, in order.
  std::vector<std::string> HostFind(const char* text, BOOL matchCase = FALSE) {
    std::vector<std::string> found;
    m_view->ResetFind();
    CGlobalFindInfo hit;
    while (m_view->FindNextForHost(&hit, text, matchCase, FALSE)) {
      found.emplace_back(hit.m_strFirst.GetString());
      if (found.size() > 20) break;
    }
    return found;
  }
};

// The search skips archived and deleted records, records before 1970, and private ones unless they
// are shown; a match in the note alone finds the record.
TEST_F(DateViewFindTest, FindSkipsArchivedAndHiddenPrivateAndTakesTheNote) {
  AddEvent("Budget review", Local(2026, 3, 2, 9), Local(2026, 3, 2, 10));
  AddEvent("Secret budget", Local(2026, 3, 3, 9), Local(2026, 3, 3, 10), FALSE, TRUE);
  AddEvent("Lunch", Local(2026, 3, 4, 12), Local(2026, 3, 4, 13), FALSE, FALSE, "talk about the budget");
  AddEvent("Old budget", Local(2026, 1, 5, 9), Local(2026, 1, 5, 10));
  AddEvent("Ancient budget", -86400 * 3, -86400 * 3 + 3600);
  {
    CDateIterator records(Table());
    CDateRecord record(Table());
    for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
      CString text;
      record.GetSummary(text);
      if (text == "Old budget") record.SetArchiveBit(TRUE);
    }
  }
  MakeView();
  struct Case {
    WPARAM privacy;
    std::vector<std::string> found;
  };
  for (const Case& c : {Case{MODULE_PRIVACY_SHOW, {"Budget review", "Secret budget", "Lunch"}},
                        Case{MODULE_PRIVACY_MASK, {"Budget review", "Lunch"}},
                        Case{MODULE_PRIVACY_HIDE, {"Budget review", "Lunch"}}}) {
    SCOPED_TRACE(c.privacy);
    m_host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, c.privacy, 0);
    EXPECT_EQ(HostFind("budget"), c.found);
  }
  EXPECT_TRUE(HostFind("BUDGET", TRUE).empty()) << "match case";
}

// The desktop's find gets the item and its detail: date and time, an untimed event's date and a
// blank, a series' next occurrence from the search's start with its repeat word.
TEST_F(DateViewFindTest, HostFindGivesItemDateTimeAndRepeatWord) {
  AddEvent("Dentist visit", Local(2026, 3, 2, 9, 30), Local(2026, 3, 2, 10));
  AddEvent("Holiday trip", GmtDay(2026, 3, 6), GmtDay(2026, 3, 6), TRUE);
  AddDaily("Gym session", Local(2026, 2, 1, 7), Local(2026, 2, 1, 8), GmtDay(2026, 12, 31));
  MakeView();
  m_view->m_findStart = CTimeTz(Local(2026, 3, 10));
  m_view->ResetFind();
  CGlobalFindInfo hit;
  std::vector<std::string> details;
  std::vector<LONG> items;
  for (const char* text : {"dentist", "holiday", "gym"}) {
    m_view->ResetFind();
    ASSERT_TRUE(m_view->FindNextForHost(&hit, text, FALSE, FALSE)) << text;
    details.emplace_back(hit.m_strSecond.GetString());
    items.push_back(hit.m_lItemId);
  }
  const CString date2 = CIntlTime(CTimeTz(Local(2026, 3, 2))).FormatDate(2);
  const CString time930 = CIntlTime(CTimeTz(Local(2026, 3, 2, 9, 30))).FormatTime();
  EXPECT_EQ(details[0], std::string((date2 + " " + time930).GetString()));
  EXPECT_EQ(details[1], std::string((CIntlTime(CTimeTz(Local(2026, 3, 6))).FormatDate(2) + " ").GetString()));
  const CString gymTime = CIntlTime(CTimeTz(Local(2026, 2, 1, 7))).FormatTime();
  EXPECT_EQ(details[2],
            std::string(
                (CIntlTime(CTimeTz(Local(2026, 3, 10))).FormatDate(2) + " " + gymTime + " Day").GetString()));

  // Going to the series' item shows its occurrence on or after the search's start, selected.
  m_view->SetGotoItem(items[2], "Gym session");  // the active view goes there at once
  EXPECT_EQ(m_view->GetCurrentDate(), Local(2026, 3, 10));
  ASSERT_NE(Pane()->Grid()->GetSelected(), nullptr);
  EXPECT_EQ(Pane()->Grid()->GetSelected()->GetDescription(), "Gym session");
  EXPECT_EQ(m_view->GetGotoItem(), -1);
}

// A series kept in another zone than the desktop's: the desktop's find lists, and the Date Book's
// own Find dialog shows, the first meeting the views draw on or after the day the search starts
// from, on the day and at the clock times they draw it: on either side of the day the desktop's
// clocks go forward, and where the meeting falls on another day of the desktop than of its own
// zone, east and west of it.
TEST_F(DateViewFindTest, BothFindsGiveASeriesMeetingAsTheViewsDrawIt) {
  const struct {
    const char* name;
    const char* desktop;
    const char* zone;
    __int64 first, firstEnd;  // GMT, by hand
    CRepInfo rule;
    int findFrom;        // the day of March 2027 the search starts on
    const char* listed;  // the desktop's find
    const char* line;    // the Find dialog's event line
  } cases[] = {
      {"GMT before the change", "Europe/Berlin", "GMT", GmtDay(2027, 3, 20) + 17 * 3600,
       GmtDay(2027, 3, 20) + 18 * 3600, CRepDaily(1, GmtDay(2027, 12, 31)), 22, "3/22/2027 6:00 PM Day",
       "6:00 PM-7:00 PM, 3/22/2027"},
      {"GMT after the change", "Europe/Berlin", "GMT", GmtDay(2027, 3, 20) + 17 * 3600,
       GmtDay(2027, 3, 20) + 18 * 3600, CRepDaily(1, GmtDay(2027, 12, 31)), 29, "3/29/2027 7:00 PM Day",
       "7:00 PM-8:00 PM, 3/29/2027"},
      // 22:30 of 28 March in New York (summer time from 14 March) is 4:30 of the 29th in Berlin.
      {"New York late evening", "Europe/Berlin", "America/New_York", GmtDay(2027, 3, 20) + 26 * 3600 + 1800,
       GmtDay(2027, 3, 20) + 27 * 3600 + 1800, CRepDaily(1, GmtDay(2027, 12, 31)), 29,
       "3/29/2027 4:30 AM Day", "4:30 AM-5:30 AM, 3/29/2027"},
      // 12:00 GMT of Tuesday 9 March is 1:45 of Wednesday 10 March in Chatham (+13:45).
      {"Chatham on Wednesdays", "Pacific/Chatham", "GMT", GmtDay(2027, 3, 2) + 12 * 3600,
       GmtDay(2027, 3, 2) + 13 * 3600, CRepWeekly(1 << 2, 1, GmtDay(2027, 12, 31)), 10,
       "3/10/2027 1:45 AM Week", "1:45 AM-2:45 AM, 3/10/2027"},
      // 3:00 of 30 March in Berlin is 9:00 PM of the 29th in New York.
      {"Berlin early morning", "America/New_York", "Europe/Berlin", GmtDay(2027, 3, 20) + 2 * 3600,
       GmtDay(2027, 3, 20) + 3 * 3600, CRepDaily(1, GmtDay(2027, 12, 31)), 29, "3/29/2027 9:00 PM Day",
       "9:00 PM-10:00 PM, 3/29/2027"},
  };
  for (const auto& c : cases) {
    CDateRecord record(Table());
    ASSERT_EQ(Table()->AppendRecord(record), 0);
    record.SetSummary(c.name);
    record.SetField(eDateStart, c.first, 0);
    record.SetField(eDateEnd, c.firstEnd, 0);
    record.SetTimeZone(c.zone);
    record.SetRepInfo(c.rule);
  }
  MakeView();
  m_view->OnEditFind();
  ASSERT_NE(m_view->m_pFindDlg, nullptr);
  const std::string systemZone = tzuGetSystemTimezone();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const skarn::testing::ScopedEnv desktop("SKARN_TZ", c.desktop);
    tzuSetSystemTimezone(c.desktop);
    m_view->m_findStart = CTimeTz(2027, 3, c.findFrom, 0, 0, 0);
    m_view->ResetFind();
    CGlobalFindInfo hit;
    ASSERT_TRUE(m_view->FindNextForHost(&hit, c.name, FALSE, FALSE));
    EXPECT_STREQ(hit.m_strSecond.GetString(), c.listed);

    m_view->m_findStart = CTimeTz(2027, 3, c.findFrom, 0, 0, 0);
    m_view->m_strFind = c.name;
    ASSERT_EQ(m_view->FindNext(FALSE, FALSE, TRUE), 1);
    char line[64] = {};
    ::GetDlgItemText(m_view->m_pFindDlg->m_hWnd, 6657, line, sizeof line);
    EXPECT_STREQ(line, c.line);
  }
  tzuSetSystemTimezone(systemZone.c_str());
}

// A record deleted and another added between two searches leave the count as it was: the cursor is
// built again and finds the new record.
TEST_F(DateViewFindTest, TheFindCursorFollowsAChangedTableOfTheSameSize) {
  AddEvent("Alpha meeting", Local(2026, 3, 2, 9), Local(2026, 3, 2, 10));
  AddEvent("Beta meeting", Local(2026, 3, 3, 9), Local(2026, 3, 3, 10));
  MakeView();
  m_view->m_strFind = "meeting";
  ASSERT_EQ(m_view->FindNext(FALSE, FALSE, TRUE), 1);
  EXPECT_EQ(m_view->m_pFindRecord->GetStartTime(), Local(2026, 3, 2, 9));

  {
    CDateIterator records(Table());
    CDateRecord record(Table());
    ASSERT_EQ(records.FindFirst(record), 0);
    record.SetStatus(eStatusDeleted);
    Table()->PurgeDeletedRecords();
  }
  AddEvent("Gamma meeting", Local(2026, 3, 4, 9), Local(2026, 3, 4, 10));
  ASSERT_EQ(Table()->GetRecordCount(), 2);
  std::vector<std::string> next;
  for (int i = 0; i < 2 && m_view->FindNext(FALSE, FALSE, FALSE) == 1; ++i) {
    CString text;
    m_view->m_pFindRecord->GetSummary(text);
    next.emplace_back(text.GetString());
  }
  EXPECT_EQ(next, (std::vector<std::string>{"Beta meeting", "Gamma meeting"}));
  EXPECT_EQ(m_view->FindNext(FALSE, FALSE, FALSE), 3);
}

TEST_F(DateViewFindTest, TheGoToCommandIsParsedFromItsMarkers) {
  struct Case {
    const char* line;
    BOOL ok;
    LONG start;
    LONG end;
    const char* description;
  };
  const Case cases[] = {
      {"desk.exe /date: [[[ 1 100 200 Team lunch]]]", TRUE, 100, 200, "Team lunch"},
      {" /date: [[[ 1 100 200 Team  lunch at noon]]] rest", TRUE, 100, 200, "Team  lunch at noon"},
      {" /date: [[[   1 5 6]]]", TRUE, 5, 6, ""},
      {" /date: [[[ 2 100 200 Lunch]]]", FALSE, 0, 0, ""},
      {" /date: [[[ 1 100 200 Lunch", FALSE, 0, 0, ""},
      {" /date [[[ 1 100 200 Lunch]]]", FALSE, 0, 0, ""},
      {"", FALSE, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LONG start = 0, end = 0;
    CString description;
    EXPECT_EQ(CDateView::ParseDateCommand(c.line, &start, &end, &description), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(description, c.description);
  }
  CString long300(' ', 300);
  CString cut;
  ASSERT_TRUE(CDateView::ExtractDateCommand(("/date: [[[ 1" + long300 + "]]]").GetString(), &cut));
  EXPECT_EQ(cut.GetLength(), 255);
}

// The go-to command shows the day and opens the event whose occurrence starts and ends at the two
// times and whose description begins with the text; an empty text names no event.
TEST_F(DateViewFindTest, GoToOpensTheMatchingEventAndAnEmptyDescriptionNone) {
  const __int64 start = Local(2026, 3, 12, 14), end = Local(2026, 3, 12, 15);
  AddEvent("Review", start, end);
  AddEvent("Review budget with the team", start, end);
  {
    CDateIterator records(Table());
    CDateRecord record(Table());
    for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
      record.SetBool(eDateAlarm, TRUE, 0);
  }
  MakeView();
  struct Case {
    const char* description;
    const char* selected;  // null: nothing selected
  };
  for (const Case& c :
       {Case{"Review budget", "Review budget with the team"}, Case{"", nullptr}, Case{"Planning", nullptr}}) {
    SCOPED_TRACE(c.description);
    m_view->SelectViewTab(kDateViewWeek);
    CString line;
    line.Format(" /date: [[[ 1 %lld %lld %s]]]", start, end, c.description);
    m_doc->UpdateAllViews(nullptr, DESKTOP_HINT_COMMAND_LINE, reinterpret_cast<CObject*>(line.GetBuffer()));
    EXPECT_EQ(m_view->GetViewKey(), kDateViewDay);
    EXPECT_EQ(m_view->GetCurrentDate(), Local(2026, 3, 12));
    CDateEvent* selected = Pane()->Grid()->GetSelected();
    if (c.selected) {
      ASSERT_NE(selected, nullptr);
      EXPECT_EQ(selected->GetDescription(), c.selected);
    } else {
      EXPECT_EQ(selected, nullptr);
    }
    m_view->SelectViewTab(kDateViewMonth);
  }
}

// Purge by age: single events that ended before the cutoff (in start order, up to the first that
// ends after it) and series without occurrences from the series date on.
TEST_F(DateViewFindTest, PurgeTakesOldSinglesAndEndedSeriesByAge) {
  const __int64 now = Local(2026, 6, 15, 12);
  auto daysAgo = [now](int days, int hour = 9) {
    CTimeTz t(now);
    return CTimeTz(t.GetYear(), t.GetMonth(), t.GetDay() - days, hour, 0, 0).GetTime();
  };
  struct Case {
    int age;  // 0 one week .. 3 one month
    std::vector<std::string> kept;
  };
  const std::vector<std::string> all = {"single 40",    "single 20",    "single 10",    "single 3",
                                        "series to 35", "series to 28", "series to 10", "series to 3"};
  const Case cases[] = {
      {0, {"single 3", "series to 3"}},
      {1, {"single 10", "single 3", "series to 10", "series to 3"}},
      {2, {"single 20", "single 10", "single 3", "series to 10", "series to 3"}},
      {3, {"single 20", "single 10", "single 3", "series to 10", "series to 3"}},
  };
  MakeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    Table()->DestroyFieldArray();
    AddEvent("single 40", daysAgo(40), daysAgo(40, 10));
    AddEvent("single 20", daysAgo(20), daysAgo(20, 10));
    AddEvent("single 10", daysAgo(10), daysAgo(10, 10));
    AddEvent("single 3", daysAgo(3), daysAgo(3, 10));
    for (int last : {35, 28, 10, 3}) {
      const std::string name = "series to " + std::to_string(last);
      AddDaily(name.c_str(), daysAgo(60, 7), daysAgo(60, 8),
               CTimeTz(daysAgo(last, 0)).GetDateOnly().GetTime());
    }
    m_view->PurgeEvents(c.age, FALSE, now);
    std::vector<std::string> kept;
    CDateIterator records(Table());
    CDateRecord record(Table());
    for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
      if (record.IsStatus(eStatusDeleted)) continue;
      CString text;
      record.GetSummary(text);
      kept.emplace_back(text.GetString());
    }
    std::vector<std::string> expected;
    for (const auto& name : all)
      if (std::find(c.kept.begin(), c.kept.end(), name) != c.kept.end()) expected.push_back(name);
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
  }
}

TEST_F(DateViewFindTest, PurgeStopsAtTheFirstEventThatEndsAfterTheCutoffAndCanArchive) {
  const __int64 now = Local(2026, 6, 15, 12);
  AddEvent("long early", Local(2026, 5, 1, 9), Local(2026, 6, 14, 9));  // ends after the cutoff
  AddEvent("short later", Local(2026, 5, 2, 9), Local(2026, 5, 2, 10));
  MakeView();
  m_view->PurgeEvents(0, FALSE, now);
  EXPECT_EQ(LiveRecordCount(), 2) << "the walk stops at the first event by start";

  AddEvent("earliest", Local(2026, 4, 1, 9), Local(2026, 4, 1, 10));
  m_view->PurgeEvents(0, TRUE, now);
  EXPECT_EQ(LiveRecordCount(), 2);
  EXPECT_EQ(Table()->GetRecordCount(), 3) << "archived records stay in the table";
}

// Merging keeps the source's deleted and archived records out, files the rest under the shown
// category, and then hands the alarms of the merged table on.
TEST_F(DateViewFindTest, MergeAddsLiveRecordsAndRefreshesAlarmsFromTheMergedTable) {
  struct RecordingLink : IDateAlarmLink {
    CDateTable* reloaded = nullptr;
    int countAtReload = -1;
    BOOL IsConnected() const override { return TRUE; }
    void CollectRecordAlarmKeys(CDateRecord*, std::vector<DWORD>&) override {}
    void AddAlarm(CDateRecord*) override {}
    void RemoveAlarm(CDateRecord*) override {}
    void RemoveAlarmKeys(const std::vector<DWORD>&) override {}
    void ReloadUserEvents(CDateTable* table) override {
      reloaded = table;
      countAtReload = table->GetRecordCount();
    }
  } link;
  g_pAlarmLink = &link;
  AddEvent("Own event", Local(2026, 3, 2, 9), Local(2026, 3, 2, 10));
  MakeView();
  const int business = m_doc->GetCategoryManager()->GetFirst()->GetID() + 1;
  m_view->m_nCategory = business;
  Pane()->m_comboCategory.SetCurCatID(business);

  CDateTable source;
  for (const char* text : {"Imported one", "Imported gone", "Imported archived", "Imported two"}) {
    CDateRecord record(&source);
    ASSERT_EQ(source.AppendRecord(record), 0);
    record.SetSummary(text);
    record.SetField(eDateStart, Local(2026, 3, 5, 9), 0);
    record.SetField(eDateEnd, Local(2026, 3, 5, 10), 0);
    if (CString(text) == "Imported gone") record.SetStatus(eStatusDeleted);
    if (CString(text) == "Imported archived") record.SetArchiveBit(TRUE);
  }
  m_doc->UpdateAllViews(nullptr, DATE_HINT_MERGE_TABLE, reinterpret_cast<CObject*>(&source));
  g_pAlarmLink = nullptr;
  EXPECT_EQ(Table()->GetRecordCount(), 3);
  EXPECT_EQ(link.reloaded, Table());
  EXPECT_EQ(link.countAtReload, 3) << "the alarms come from the merged table";
  CDateIterator records(Table());
  CDateRecord record(Table());
  int filed = 0;
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    filed += record.IsInCategory(business) ? 1 : 0;
  EXPECT_EQ(filed, 2);

  Table()->SetMaxRecords(Table()->GetRecordCount());
  skarn::DialogScript::takeMessageBoxes();
  skarn::DialogScript::expect({"No more records can be added", nullptr, IDOK});
  m_doc->UpdateAllViews(nullptr, DATE_HINT_MERGE_TABLE, reinterpret_cast<CObject*>(&source));
  EXPECT_EQ(skarn::DialogScript::takeMessageBoxes().size(), 1u) << "one message, then the merge stops";
  EXPECT_EQ(Table()->GetRecordCount(), 3);
}

// The source's categories are matched by name, not by id: a name the document has is used, a
// new one is added while there is room, and beyond the limit the event is Unfiled and the user is
// told which names found no room.
TEST_F(DateViewFindTest, MergeMatchesCategoriesByName) {
  MakeView();
  m_view->m_nCategory = CDbCatMgr::ALL_CATEGORIES;
  Pane()->m_comboCategory.SetCurCatID(CDbCatMgr::ALL_CATEGORIES);
  CDbCatMgr* own = m_doc->GetCategoryManager();
  ASSERT_GE(own->GetIDbyName("Personal"), 1);

  CDateTable source;
  CDbCatMgr* theirs = source.GetCategoryManager();
  for (const char* name : {"Work", "Personal", "Overflow"}) ASSERT_EQ(theirs->Add(name), 0);
  auto add = [&](const char* text, const char* category) {
    CDateRecord record(&source);
    ASSERT_EQ(source.AppendRecord(record), 0);
    record.SetSummary(text);
    record.SetField(eDateStart, Local(2026, 3, 5, 9), 0);
    record.SetField(eDateEnd, Local(2026, 3, 5, 10), 0);
    record.ReplaceCatID(0, theirs->GetIDbyName(category));
  };
  add("At work", "Work");
  add("At home", "Personal");
  // The document's list fills up after "Work" is added: "Overflow" finds no room.
  for (int i = own->GetCount(); i < skarn::tabula::CategoryList::kMaxCategories - 1; ++i)
    ASSERT_EQ(own->Add(("Spare " + std::to_string(i)).c_str()), 0);
  add("Elsewhere", "Overflow");

  skarn::DialogScript::takeMessageBoxes();
  skarn::DialogScript::expect({"There is no room for more categories", nullptr, IDOK});
  m_doc->UpdateAllViews(nullptr, DATE_HINT_MERGE_TABLE, reinterpret_cast<CObject*>(&source));
  auto shown = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].second.find("Overflow"), std::string::npos) << shown[0].second;

  std::map<std::string, std::string> filed;
  CDateIterator records(Table());
  CDateRecord record(Table());
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
    CString summary, names;
    record.GetSummary(summary);
    record.GetAllCatName(names);
    filed[summary.GetString()] = names.GetString();
  }
  EXPECT_EQ(filed["At work"], "Work");
  EXPECT_EQ(filed["At home"], "Personal");
  EXPECT_EQ(filed["Elsewhere"], "Unfiled");
}

}  // namespace
}  // namespace date_view_test
