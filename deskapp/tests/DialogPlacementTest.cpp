// Where the dialogs a person opens in the running desktop with the real Date Book stand: centred on
// the window they belong to, also those their own set-up makes smaller or larger (Select End Date
// for every repeat but the daily one) and those whose template holds no place of its own (find,
// print, export).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace {

using deskapp_test::PumpAsTheProgram;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::PumpMessages;

constexpr UINT kNewItem = 32923;  // the host's New Item command (Ctrl+N)
constexpr UINT kDateExport = 6691;
constexpr int kKindPicker = 1000, kSelectEndDate = 6019;

void ClickCentre(HWND window) {
  RECT box{};
  ::GetWindowRect(window, &box);
  Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// "centred" when the window's centre is within a pixel of its owner's, else how far off it is.
std::string Placement(HWND window, HWND owner) {
  RECT w{}, o{};
  ::GetWindowRect(window, &w);
  ::GetWindowRect(owner, &o);
  const long dx = (w.left + w.right) / 2 - (o.left + o.right) / 2;
  const long dy = (w.top + w.bottom) / 2 - (o.top + o.bottom) / 2;
  if (std::labs(dx) <= 1 && std::labs(dy) <= 1) return "centred";
  return "off by " + std::to_string(dx) + "," + std::to_string(dy) + " at " + std::to_string(w.left) + "," +
         std::to_string(w.top);
}

class DialogPlacementTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;  // the Date Book asks the main window for the current user
    // A Date Book with an event, which File > Export needs.
    const auto file = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
    std::filesystem::create_directories(file.parent_path());
    CDateTable table;
    CDateRecord record(&table);
    constexpr int64_t kNoonOfADay = 1767700800;  // 2026-01-06 12:00 UTC: any day will do
    record.SetField(eDateStart, kNoonOfADay);
    record.SetField(eDateEnd, kNoonOfADay + 3600);
    record.SetSummary("Lunch");
    ASSERT_EQ(table.AppendRecord(record), 0);
    ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
    // Away from the screen's corner, so that a dialog at its owner's corner is not centred by chance.
    ::SetWindowPos(m_hwnd, nullptr, 40, 30, 900, 680, SWP_NOZORDER);
    PumpMessages();
  }
  void TearDown() override {
    DialogScript::clear();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpMessages();
    CoUninitialize();
  }
};

// Select End Date over the event sheet, for each repeat kind that offers it: the dialog is shorter
// for all but the daily repeat.
TEST_F(DialogPlacementTest, SelectEndDateOpensCentredOnTheSheetForEveryRepeat) {
  const char* kinds[] = {"", "daily", "weekly", "monthly", "yearly"};
  std::vector<std::string> placed;
  for (int kind = 1; kind <= 4; ++kind) {
    HWND sheet = nullptr;
    DialogScript::expect({"New Event",
                          [&](HWND s) {
                            sheet = s;
                            HWND tabs = deskapp_test::VisibleChild(s, AFX_IDC_TAB_CONTROL);
                            RECT tab{};
                            ::SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
                            ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&tab), 2);
                            Headless::click((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
                          },
                          0});
    DialogScript::expect({"New Event",
                          [kind](HWND s) {
                            RECT box{};
                            ::GetWindowRect(deskapp_test::VisibleChild(s, kKindPicker), &box);
                            const int width = (box.right - box.left) / 5;
                            Headless::click(box.left + kind * width + width / 2, (box.top + box.bottom) / 2);
                          },
                          0});
    DialogScript::expect(
        {"New Event", [](HWND s) { ClickCentre(deskapp_test::VisibleChild(s, kSelectEndDate)); }, 0});
    DialogScript::expect({"Select End Date",
                          [&](HWND dialog) {
                            EXPECT_EQ(::GetWindow(dialog, GW_OWNER), sheet);
                            placed.push_back(std::string(kinds[kind]) + " " + Placement(dialog, sheet));
                          },
                          IDCANCEL});
    DialogScript::expect({"New Event", {}, IDCANCEL});
    ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u) << kinds[kind];
    DialogScript::clear();
  }
  EXPECT_EQ(placed, (std::vector<std::string>{"daily centred", "weekly centred", "monthly centred",
                                              "yearly centred"}));
}

// The find dialog (Ctrl+F), the Date Book's print dialog (Ctrl+P) and its File > Export open
// centred on the main window.
TEST_F(DialogPlacementTest, FindPrintAndExportOpenCentredOnTheMainWindow) {
  std::vector<std::string> placed;
  auto measure = [&](const char* name) {
    return [&placed, name, this](HWND dialog) { placed.push_back(name + (" " + Placement(dialog, m_hwnd))); };
  };
  DialogScript::expect({"Find", measure("find"), IDCANCEL});
  Headless::chord({VK_CONTROL}, 'F');
  PumpAsTheProgram();
  DialogScript::expect({"Print", measure("print"), IDCANCEL});
  Headless::chord({VK_CONTROL}, 'P');
  PumpAsTheProgram();
  if (!m_options.IsShowingPrivate()) DialogScript::expect({"Exporting", {}, IDOK});
  DialogScript::expect({"Export", measure("export"), IDCANCEL});
  ::PostMessage(m_hwnd, WM_COMMAND, kDateExport, 0);
  PumpAsTheProgram();
  EXPECT_EQ(DialogScript::pending(), 0u) << "File > Export opened its dialog";
  DialogScript::clear();

  EXPECT_EQ(placed, (std::vector<std::string>{"find centred", "print centred", "export centred"}));
}

}  // namespace
