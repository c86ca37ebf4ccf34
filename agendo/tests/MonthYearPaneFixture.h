// A Date Book document and view in a window on the headless display, for the month and year panes:
// the pane is made as the view makes it, with the view's document and category manager.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "agendo/module/CDateDoc.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/GridWindows.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "testing/TestOutput.h"

namespace agendo_test {

// Adds five hours and hands the result to Gmt, which gives New York winter wall-clock time as GMT
// seconds: Est(2026, 2, 10, 9) is Gmt(2026, 2, 10, 14).
inline __int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

// Messages go through the framework's pre-translation, as the application's loop sends them.
inline void PumpPaneMessages() {
  MSG msg;
  // PM_REMOVE never waits, so the loop ends as soon as the queue is empty; anything posted while
  // handling a message is handled in the same call.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A message that some window in the tree takes during pre-translation is not translated or
    // dispatched again.
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

class MonthYearPaneTest : public AgendoTest {
 protected:
  // The order matters: the document is opened before the view is added to it, the view exists
  // before SetViewDate writes to it, and the host window, the panes' parent, comes last.
  void SetUp() override {
    AgendoTest::SetUp();
    g_nWorkDayBegins = 0;
    RegisterDateViewClasses();
    ASSERT_TRUE(m_doc.OpenDataFile("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
    m_doc.m_bAutoDelete = FALSE;  // the fixture owns the document
    m_view = std::make_unique<CDateView>();
    m_doc.AddView(m_view.get());
    SetViewDate(2026, 2, 10);
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 820, 700), nullptr, 0));
  }
  void TearDown() override {
    if (m_host.m_hWnd) m_host.DestroyWindow();  // the pane goes with it and deletes itself
    // Handles the messages left by destroying the host, so the pane has gone before the view it
    // points to is released below.
    PumpPaneMessages();
    // Throws away this test's beeps, so a later test that counts beeps starts from none.
    skarn::Headless::takeBeeps();
    m_view.reset();
    AgendoTest::TearDown();
  }
  void SetViewDate(int y, int m, int d) { m_view->SetCurrentDate(CTimeTz(y, m, d, 0, 0, 0).GetTime()); }
  CTimeTz ViewDate() { return CTimeTz(m_view->GetCurrentDate()); }
  // No zero padding: 1 February 2026 reads "2026-2-1", the form the tests compare against.
  static std::string Text(const CTimeTz& d) {
    return std::to_string(d.GetYear()) + "-" + std::to_string(d.GetMonth()) + "-" +
           std::to_string(d.GetDay());
  }
  // A stored event of the document's table.
  CDateRecord* Add(const char* text, __int64 start, __int64 end, BOOL untimed = FALSE) {
    CDateTable* table = m_doc.GetDateTable();
    // The record is kept alive in m_docRecords for the whole test; the append is expected to
    // return 0.
    m_docRecords.push_back(std::make_unique<CDateRecord>(table, 1));
    CDateRecord* r = m_docRecords.back().get();
    EXPECT_EQ(table->AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
    r->SetField(eDateStart, start, 0);
    r->SetField(eDateEnd, end, 0);
    r->SetBool(eDateUntimed, untimed, 0);
    // An untimed event is stored with the zone "GMT", a timed one with the empty zone.
    r->SetTimeZone(untimed ? "GMT" : "");
    r->SetSummary(text);
    return r;
  }
  // A month of an ordinary working life in February 2026.
  void AddRealisticMonth() {
    // The 10th gets Gym, Lunch, Budget review and Call supplier, four entries; the seven
    // interviews on the 18th are more than one cell shows.
    for (int day : {2, 9, 16, 23}) Add("Team meeting", Est(2026, 2, day, 9, 30), Est(2026, 2, day, 10, 30));
    for (int day : {3, 10, 17, 24}) Add("Gym", Est(2026, 2, day, 18), Est(2026, 2, day, 19));
    Add("Dentist", Est(2026, 2, 5, 8), Est(2026, 2, 5, 9))->SetBool(eDatePrivate, TRUE, 0);
    Add("Lunch with Ann", Est(2026, 2, 10, 12), Est(2026, 2, 10, 13, 30));
    Add("Budget review", Est(2026, 2, 10, 14), Est(2026, 2, 10, 15));
    Add("Call supplier", Est(2026, 2, 10, 16, 15), Est(2026, 2, 10, 16, 45));
    Add("Flight to Oslo", Est(2026, 2, 12, 21), Est(2026, 2, 13, 7));
    Add("Conference", Est(2026, 2, 13, 9), Est(2026, 2, 15, 17));
    Add("Valentine's Day", Gmt(2026, 2, 14), Gmt(2026, 2, 14), TRUE);
    Add("Presidents' Day", Gmt(2026, 2, 16), Gmt(2026, 2, 16), TRUE);
    Add("Quarterly report due", Gmt(2026, 2, 27), Gmt(2026, 2, 27), TRUE);
    Add("Book club", Est(2026, 2, 19, 19, 30), Est(2026, 2, 19, 21));
    Add("Plumber", Est(2026, 2, 20, 7, 45), Est(2026, 2, 20, 8, 30));
    Add("Parents' evening", Est(2026, 2, 25, 18, 30), Est(2026, 2, 25, 20));
    Add("Car service", Est(2026, 3, 2, 8), Est(2026, 3, 2, 9));
    for (int k = 0; k < 7; ++k) Add("Interview", Est(2026, 2, 18, 9 + k), Est(2026, 2, 18, 9 + k, 45));
  }
  void KeepPng(const char* name) {
    // The picture goes to the test output folder under "agendo"; the test checks that the file was
    // both rendered and written.
    const std::string path = skarn::testing::TestOutputPath("agendo", name).string();
    EXPECT_TRUE(skarn::Headless::renderToPng(m_host.m_hWnd, path));
    EXPECT_TRUE(std::filesystem::exists(path));
  }

  CDateDoc m_doc;
  std::unique_ptr<CDateView> m_view;
  std::vector<std::unique_ptr<CDateRecord>> m_docRecords;
  CWnd m_host;
};

}  // namespace agendo_test
