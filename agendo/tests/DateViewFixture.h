// The Date Book view in a test desktop: the view over a document with its own table file, made a
// component of the test host, with stand-in panes for the four view keys (a day grid in the day
// and month panes, a week grid in the week pane) and a scripted event sheet.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/views/CDatePane.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventGrid.h"
#include "platform/base/tests/ScopedEnv.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace date_view_test {

void pump();

// A pane of the view key as the tests need one: it follows the view's date with its grid.
class CFakePane : public CDatePane {
 public:
  CFakePane(int key, CWnd* parent, CDateView* view);
  // Panes made per view key since the last reset.
  static std::map<int, int>& made();

  void GoToDate(int year, int month, int day, int ignored, BOOL noUpdate) override;
  void Refresh(BOOL goToViewDate, BOOL reloadSideList, BOOL noUpdate) override;
  void RefreshGrid() override;
  void GetDisplayedRange(__int64* start, __int64* end) override;
  int GetPaneSelection() const override { return m_paneSelection; }
  CEventGrid* Grid() const;

  int m_key;
  int m_paneSelection = 0;
  int m_datesSet = 0;  // WM_DATEPANE_SET_DATE handled
  int m_refreshes = 0;

 protected:
  afx_msg LRESULT OnSetDate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// An event sheet whose modal loop runs the test's action and ends with its answer.
struct ScriptedSheet : IEventPropertySheet {
  INT_PTR answer = IDOK;
  std::function<void()> duringModal;
  CString presetDescription;
  CString description, note, location;
  __int64 start = 0, end = 0;
  BOOL untimed = FALSE, isPrivate = FALSE;
  INT_PTR DoModal() override;
  void PresetDescription(const CString& text) override { presetDescription = text; }
  BOOL GetPrivate() const override { return isPrivate; }
  BOOL CategoriesEdited() const override { return FALSE; }
  __int64 GetStartTime() const override { return start; }
  __int64 GetEndTime() const override { return end; }
  void GetTimeZone(CString* out) const override { *out = untimed ? "GMT" : ""; }
  BOOL GetUntimed() const override { return untimed; }
  BOOL GetAlarm() const override { return FALSE; }
  int GetAlarmUnit() const override { return 0; }
  int GetAlarmAdvance() const override { return 0; }
  CString GetDescription() const override { return description; }
  CString GetLocation() const override { return location; }
  BOOL IsGeneralModified() const override { return TRUE; }
  CString GetNote() const override { return note; }
  BOOL IsNoteModified() const override { return !note.IsEmpty(); }
  int GetRepeatKind() const override { return 0; }
  int GetRepeatInterval() const override { return 1; }
  __int64 GetRepeatEndDate() const override { return 0x749EAFFF; }
  BYTE GetRepeatDayMask() const override { return 0; }
  BOOL IsRepeatModified() const override { return FALSE; }
  BOOL IsEndDateModified() const override { return FALSE; }
  BOOL IsRepeatTypeModified() const override { return FALSE; }
};

struct ScriptedDialogs : IDateDialogs {
  std::unique_ptr<ScriptedSheet> next;
  int sheets = 0;
  int lastArgument = 0;             // the last sheet's start page (an existing event) or day (a new one)
  CDateEvent* lastEvent = nullptr;  // the event the last sheet shows (a copy for Edit Event)
  INT_PTR RunRepeatingEventDlg(UINT, int) override { return IDCANCEL; }
  BOOL RunMonthlyRepeatDlg() override { return FALSE; }
  std::unique_ptr<IEventPropertySheet> CreateEventPropertySheet(CDateTable*, DWORD, const CString&,
                                                                CDateEvent* event, int,
                                                                int argument) override {
    ++sheets;
    lastArgument = argument;
    lastEvent = event;
    return std::move(next);
  }
};

class DateViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes the view, its first update and its activation (which shows the pane of the stored key).
  void MakeView();
  // Destroys the view (which deletes itself) and lets the host forget it.
  void DestroyView();
  CFakePane* Pane() const { return dynamic_cast<CFakePane*>(m_view ? m_view->GetPane() : nullptr); }
  CDateTable* Table() const { return m_doc->GetDateTable(); }
  // A stored plain record.
  void AddEvent(const char* text, __int64 start, __int64 end, BOOL untimed = FALSE, BOOL isPrivate = FALSE,
                const char* note = "");
  // A stored daily series from `first` (its start and end the first occurrence) to `lastDay`.
  void AddDaily(const char* text, __int64 first, __int64 firstEnd, __int64 lastDay);
  int LiveRecordCount() const;
  // The screen point at the centre of tab `index`.
  POINT TabPoint(int index) const;
  // The folder of the Date Book's files for the test user, as a host path.
  static const char* DataFolder() { return "C:\\Tuvo\\TestUser\\Agendo"; }

  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
  skarn::testing::TestHost m_host;
  std::unique_ptr<CDateDoc> m_doc;
  CDateView* m_view = nullptr;
  skarn::testing::HostComponent* m_component = nullptr;
  ScriptedDialogs m_dialogs;
};

}  // namespace date_view_test
