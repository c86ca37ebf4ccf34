// The desktop used with keys and the mouse only: the menu's shortcuts (the main window's
// accelerators), Alt and a menu's letter, File > Exit, and every control of the desktop's dialogs
// taking a click at its centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tuvoui/CTuvoUIPwdDlg.h"
#include "sharekit/HostMessages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "testing/TestHome.h"

namespace {

using skarn::DialogScript;
using skarn::Headless;

constexpr DWORD kTest = 0x74657374;
constexpr UINT kTabControl = 0x3020;  // the property sheet's tabs
constexpr DWORD kDateBook = 0x64617465;

// Serves messages as the program's loop does: the frame's accelerators before dispatching.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!AfxGetApp()->PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  ::GetClassName(hwnd, name, sizeof name);
  return name;
}

// The shown, enabled controls of a dialog (and of its shown pages) that a click at their centre
// does not reach: the window found there is neither the control nor one of its parts. Group boxes
// and static frames only decorate and are not asked.
std::vector<int> UnreachableControls(HWND dialog) {
  struct Sweep {
    HWND dialog;
    std::vector<int> missed;
  } sweep{dialog, {}};
  ::EnumChildWindows(
      dialog,
      [](HWND control, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Sweep*>(lParam);
        const LONG style = ::GetWindowLong(control, GWL_STYLE);
        const std::string cls = ClassOf(control);
        const DWORD type = static_cast<DWORD>(style) & SS_TYPEMASK;
        const bool decoration =
            (cls == "Button" && (style & 0x0F) == BS_GROUPBOX) ||
            (cls == "Static" && ((type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type >= SS_ETCHEDHORZ));
        // A property sheet's pages lie over the middle of its tab control, whose tabs take the clicks.
        if (!::IsWindowVisible(control) || !::IsWindowEnabled(control) || cls == "#32770" ||
            cls == "SysTabControl32" || decoration)
          return TRUE;
        // Parts of a control (a combo box's field) are reached through it.
        if (HWND parent = ::GetParent(control); ClassOf(parent) == "ComboBox") return TRUE;
        RECT r{};
        ::GetWindowRect(control, &r);
        if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        RECT shown{};
        ::GetWindowRect(s->dialog, &shown);
        if (!::PtInRect(&shown, centre)) return TRUE;  // outside what the dialog shows (its hidden results)
        HWND hit = ::WindowFromPoint(centre);
        if (hit != control && !::IsChild(control, hit)) s->missed.push_back(::GetDlgCtrlID(control));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&sweep));
  return sweep.missed;
}

void ClickCentre(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  Headless::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ClickTab(HWND sheet, int index) {
  HWND tabs = ::GetDlgItem(sheet, kTabControl);
  RECT r{};
  ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(tabs, &centre);
  Headless::click(centre.x, centre.y);
}

std::string Text(HWND hwnd) {
  char text[256] = {};
  ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

class MainFrameInputTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    StartDesktop({"Ann"}, {{"UiModule1", "TestModule.dll", kTest, "TestModule", "test.dat"}});
    m_frame->SetFocus();
    Pump();
  }
};

// Ctrl+F opens the find across modules; what is typed there and Enter search for it.
TEST_F(MainFrameInputTest, CtrlFOpensTheFindDialogAndEnterSearches) {
  DialogScript::expect({"Find",
                        [](HWND) {
                          Headless::typeText("milk");
                          Headless::pressKey(VK_RETURN);
                        },
                        0});
  // The test module's records hold no "milk" for the desktop's search: it says so.
  DialogScript::expect({"No items containing \"milk\" were found.", {}, IDOK});
  DialogScript::expect({"Find", {}, IDCANCEL});
  Headless::chord({VK_CONTROL}, 'F');
  Pump();
  EXPECT_EQ(DialogScript::pending(), 0u);
}

// Ctrl+S saves every module's data, as File > Save All does.
TEST_F(MainFrameInputTest, CtrlSSavesAll) {
  const std::filesystem::path data =
      skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "TestModule" / "test.dat";
  std::filesystem::remove(data);
  Headless::chord({VK_CONTROL}, 'S');
  Pump();
  EXPECT_TRUE(std::filesystem::exists(data));
}

// Alt+F opens the File menu; its letter x chooses Exit (enabled), which closes the desktop as the
// close box does.
TEST_F(MainFrameInputTest, AltFThenXExitsTheDesktop) {
  Headless::chord({VK_MENU}, 'F');
  Headless::typeText("x");
  Pump();
  EXPECT_FALSE(::IsWindow(m_hwnd)) << "File > Exit closed the main window";
}

// Every control of the desktop's own dialogs takes a click at its centre: nothing lies over it.
TEST_F(MainFrameInputTest, EveryControlOfTheDesktopsDialogsTakesAClickAtItsCentre) {
  std::vector<std::pair<std::string, std::vector<int>>> missed;
  auto sweep = [&missed](const std::string& what) {
    return [&missed, what](HWND dialog) { missed.emplace_back(what, UnreachableControls(dialog)); };
  };
  DialogScript::expect({"Find", sweep("Find"), IDCANCEL});
  ::SendMessage(m_hwnd, WM_COMMAND, 20156, 0);
  const char* pages[] = {"General", "Security", "Alarms", "Tools"};
  for (int page = 0; page < 4; ++page)
    DialogScript::expect({"Options",
                          [&, page](HWND sheet) {
                            ClickTab(sheet, page);
                            Pump();
                            sweep(std::string("Options ") + pages[page])(sheet);
                          },
                          page == 3 ? IDCANCEL : 0});
  ::SendMessage(m_hwnd, WM_COMMAND, 32913, 0);
  EXPECT_EQ(DialogScript::pending(), 0u);
  ASSERT_EQ(missed.size(), 5u);
  for (const auto& [what, ids] : missed) EXPECT_TRUE(ids.empty()) << what << ": " << ids.size() << " missed";
}

class DateBookInputTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", kDateBook, "Agendo", "date.dat"}});
    m_frame->SetFocus();
    Pump();
  }
};

// Ctrl+N opens the event sheet. Its pages' group boxes lie over their controls, yet every control
// takes a click at its centre: a click ticks the alarm box; Tab leaves the description with its
// text and moves on.
TEST_F(DateBookInputTest, TheEventSheetTakesClicksAndTabThroughItsPages) {
  constexpr int kDescription = 6017, kAlarm = 6022;
  std::vector<int> generalMissed, repeatMissed;
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          generalMissed = UnreachableControls(sheet);
                          ClickCentre(deskapp_test::VisibleChild(sheet, kDescription));
                          Headless::typeText("Lunch");
                          Headless::pressKey(VK_TAB);
                          ClickCentre(deskapp_test::VisibleChild(sheet, kAlarm));
                        },
                        0});
  DialogScript::expect(
      {"New Event",
       [&](HWND sheet) {
         HWND description = deskapp_test::VisibleChild(sheet, kDescription);
         EXPECT_EQ(Text(description), "Lunch");
         EXPECT_NE(::GetFocus(), description) << "Tab moved on";
         EXPECT_EQ(::SendMessage(deskapp_test::VisibleChild(sheet, kAlarm), BM_GETCHECK, 0, 0), BST_CHECKED)
             << "the click inside the group box ticked the alarm box";
         ClickTab(sheet, 1);
       },
       0});
  DialogScript::expect(
      {"New Event", [&](HWND sheet) { repeatMissed = UnreachableControls(sheet); }, IDCANCEL});
  Headless::chord({VK_CONTROL}, 'N');
  Pump();
  EXPECT_EQ(DialogScript::pending(), 0u) << "Ctrl+N opened the event sheet";
  EXPECT_TRUE(generalMissed.empty()) << generalMissed.size() << " controls of the General page missed";
  EXPECT_TRUE(repeatMissed.empty()) << repeatMissed.size() << " controls of the Repeat page missed";
}

// Every dialog a person opens from the menus of the running desktop (the desktop's own and the Date
// Book's), and the password prompt a module asks the desktop for, takes a click at the centre of each
// of its controls: nothing lies over one.
TEST_F(DateBookInputTest, EveryControlOfTheMenusDialogsTakesAClickAtItsCentre) {
  struct Case {
    UINT command;
    const char* title;
  };
  const Case cases[] = {
      {ID_FILE_PAGE_SETUP_COMMAND, "Page Setup"},
      {57607, "Print"},
      {32903, "Categories"},
      {ID_PREFERENCES, "Preferences"},
      {6685, "Purge Events"},
      {6690, "Import"},
      {ID_FILE_OPEN_ARCHIVE, "Open"},
  };
  for (const Case& c : cases) {
    std::vector<int> missed{-1};
    DialogScript::expect(
        {c.title, [&missed](HWND dialog) { missed = UnreachableControls(dialog); }, IDCANCEL});
    ::SendMessage(m_hwnd, WM_COMMAND, c.command, 0);
    Pump();
    EXPECT_EQ(DialogScript::pending(), 0u) << c.title << " did not open";
    DialogScript::clear();
    EXPECT_TRUE(missed.empty()) << c.title << ": " << ::testing::PrintToString(missed) << " missed";
  }

  std::vector<int> missed{-1};
  DialogScript::expect(
      {"Password", [&missed](HWND dialog) { missed = UnreachableControls(dialog); }, IDCANCEL});
  DESKTOP_PASSWORD_BLOCK block;
  block.text = "Ann";
  m_frame->SendMessage(WM_DESKTOP_PROMPT_PASSWORD, reinterpret_cast<WPARAM>(&block), ePwdPromptUser);
  EXPECT_EQ(DialogScript::pending(), 0u) << "the password prompt did not open";
  EXPECT_TRUE(missed.empty()) << "Password: " << missed.size() << " controls missed";
}

}  // namespace
