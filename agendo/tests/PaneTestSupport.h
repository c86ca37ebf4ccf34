// The fixture of the day and week pane tests: the desktop test host as the main window with the
// fake To Do and Address Book views, a Date Book document over a table file of its own, a view
// (without a window) that owns the current date and categories, and the pane made as a child of
// the host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <memory>
#include <string>

#include "agendo/module/CDateDoc.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/GridWindows.h"
#include "sharekit/RecordFunctions.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CTodoTable.h"
#include "platform/base/Clock.h"
#include "platform/ui/Headless.h"
#include "testing/TestOutput.h"
#include "testing/fakes/deskapp/FakeModuleViews.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace agendo_test {

inline void PumpPane() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (AfxGetApp() && AfxGetApp()->PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// Input given while a grid tracks an event: the input of a test is queued to the window that holds
// the mouse when it is given, so what follows the start of the tracking is given from a timer
// that the track loop dispatches.
inline std::function<void()>& WhileTracking() {
  static std::function<void()> input;
  return input;
}
inline void CALLBACK GiveTrackingInput(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (auto input = std::exchange(WhileTracking(), nullptr)) input();
}
inline void GiveWhileTracking(std::function<void()> input) {
  WhileTracking() = std::move(input);
  ::SetTimer(nullptr, 0, 10, &GiveTrackingInput);
}

inline std::filesystem::path PaneTestOutput() {
  return skarn::testing::TestOutputFolder("agendo");
}

class PaneTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    skarn::Clock::setVirtual((Gmt(2026, 3, 11, 14) + 5 * 3600) * 1000);  // 14:00 in New York
    g_nWorkDayBegins = 8;
    RegisterDateViewClasses();
    m_host = std::make_unique<skarn::testing::TestHost>();
    m_host->MoveWindow(0, 0, 900, 680);
    ASSERT_TRUE(m_doc.OnOpenDocument("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
    m_view.m_pDocument = &m_doc;
    m_options.SetShowingPrivate(TRUE);
    SetViewDate(2026, 3, 11);  // a Wednesday
  }
  void TearDown() override {
    DestroyPane();
    if (m_todo.m_hWnd) m_todo.DestroyWindow();
    if (m_addr.m_hWnd) m_addr.DestroyWindow();
    m_host.reset();
    PumpPane();
    skarn::Clock::useRealTime();
    AgendoTest::TearDown();
  }

  void SetViewDate(int year, int month, int day) {
    m_view.SetCurrentDate(CTimeTz(year, month, day, 0, 0, 0).GetTime());
  }
  CTimeTz ViewDate() const { return CTimeTz(m_view.GetCurrentDate()); }

  // The fake module views with their tables (call before the pane is made).
  void AddModuleViews() {
    ASSERT_TRUE(m_todo.Create(*m_host, 0xE910));
    ASSERT_TRUE(m_addr.Create(*m_host, 0xE911));
    m_todo.table = &m_todoTable;
    m_addr.table = &m_addrTable;
  }
  void AddTask(const char* text, int priority, const char* note = "", BOOL isPrivate = FALSE) {
    CTodoRecord r(&m_todoTable, 1);
    m_todoTable.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    r.SetDescription(text);
    r.SetPriority(priority);
    if (*note) r.SetNote(note);
    if (isPrivate) r.SetField(eTodoPrivate, 1);
    r.SetStatus(0);
  }
  void AddContact(const char* last, const char* first, const char* company, BOOL isPrivate = FALSE) {
    CAddrRecord r(&m_addrTable, 1);
    m_addrTable.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    r.SetField(eAddrLastName, last);
    r.SetField(eAddrFirstName, first);
    r.SetField(eAddrCompany, company);
    if (isPrivate) r.SetField(eAddrPrivate, 1);
    r.SetStatus(0);
  }
  // A plain event of the document's table, in local time.
  void AddEvent(const char* text, int year, int month, int day, int h1, int m1, int h2, int m2) {
    CDateTable* table = m_doc.GetDateTable();
    CDateRecord r(table, 1);
    ASSERT_EQ(table->AppendRecord(&r, 0, 1, TABULA_NO_PLACEMENT), 0);
    r.SetField(eDateStart, CTimeTz(year, month, day, h1, m1, 0).GetTime(), 0);
    r.SetField(eDateEnd, CTimeTz(year, month, day, h2, m2, 0).GetTime(), 0);
    r.SetBool(eDateUntimed, FALSE, 0);
    r.SetTimeZone("");
    r.SetSummary(text);
  }
  void AddUntimedEvent(const char* text, int year, int month, int day) {
    CDateTable* table = m_doc.GetDateTable();
    CDateRecord r(table, 1);
    ASSERT_EQ(table->AppendRecord(&r, 0, 1, TABULA_NO_PLACEMENT), 0);
    const __int64 midnight = CTimeTz(year, month, day, 0, 0, 0, "GMT").GetTime();
    r.SetField(eDateStart, midnight, 0);
    r.SetField(eDateEnd, midnight, 0);
    r.SetBool(eDateUntimed, TRUE, 0);
    r.SetTimeZone("");
    r.SetSummary(text);
  }
  std::vector<std::string> Descriptions() {
    std::vector<std::string> out;
    CDateTable* table = m_doc.GetDateTable();
    CDateIterator records(table);
    CDateRecord record(table);
    for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
      if (!IsRecordValid(&record)) continue;
      CString text;
      record.GetSummary(text);
      out.emplace_back(text.GetString());
    }
    return out;
  }

  template <class Pane>
  Pane* MakePane() {
    auto* pane = new Pane(m_host.get(), &m_view, m_doc.GetCategoryManager());
    EXPECT_TRUE(pane->m_hWnd);
    m_pane = pane;
    m_view.m_pPane = pane;
    CRect client;
    m_host->GetClientRect(&client);
    pane->MoveWindow(&client);
    pane->ShowWindow(SW_SHOW);
    PumpPane();
    return pane;
  }
  void DestroyPane() {
    if (m_pane && ::IsWindow(m_pane->m_hWnd)) m_pane->DestroyWindow();
    m_pane = nullptr;
    m_view.m_pPane = nullptr;
    PumpPane();
  }
  void Keep(const char* name) {
    const std::string path = (PaneTestOutput() / name).string();
    m_pane->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    EXPECT_TRUE(skarn::Headless::renderToPng(m_pane->m_hWnd, path));
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  CPoint ScreenOf(CWnd& wnd, CPoint client) {
    wnd.ClientToScreen(&client);
    return client;
  }

  std::unique_ptr<skarn::testing::TestHost> m_host;
  skarn::testing::FakeTodoView m_todo;
  skarn::testing::FakeAddressView m_addr;
  CTodoTable m_todoTable;
  CAddrTable m_addrTable;
  CDateDoc m_doc;
  CDateView m_view;
  CDatePane* m_pane = nullptr;
};

}  // namespace agendo_test
