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
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "testing/TestHome.h"

namespace {

using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::TestModuleControl;

constexpr DWORD kTest = 0x74657374;
constexpr UINT kTabControl = 0x3020;  // the property sheet's tabs

// Serves messages as the program's loop does: the frame's accelerators before dispatching.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!AfxGetApp()->PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
}

bool Recorded(const std::string& call) {
  const auto& calls = TestModuleControl::get().calls;
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  ::GetClassName(hwnd, name, sizeof name);
  return name;
}

// The shown, enabled controls of a dialog (and of its shown pages) that a click at their centre
// does not reach: the window found there is neither the control nor one of its parts. Group boxes
// and frames only decorate and are not asked.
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
        if (!::IsWindowVisible(control) || !::IsWindowEnabled(control) || cls == "#32770" ||
            cls == "Static" || (cls == "Button" && (style & 0x0F) == BS_GROUPBOX))
          return TRUE;
        // Parts of a control (a combo box's field) are reached through it.
        if (HWND parent = ::GetParent(control); ClassOf(parent) == "ComboBox") return TRUE;
        RECT r{};
        ::GetWindowRect(control, &r);
        if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
        HWND hit = ::WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        if (hit != control && !::IsChild(control, hit)) s->missed.push_back(::GetDlgCtrlID(control));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&sweep));
  return sweep.missed;
}

class MainFrameInputTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    StartDesktop({"Ann"}, {{"UiModule1", "TestModule.dll", kTest, "TestModule", "test.dat"}});
    m_frame->SetFocus();
    Pump();
  }
};

// Ctrl+F opens the find across modules; what is typed there and Enter reach the module.
TEST_F(MainFrameInputTest, CtrlFOpensTheFindDialogAndEnterSearches) {
  DialogScript::expect({"Find",
                        [](HWND) {
                          Headless::typeText("alpha");
                          Headless::pressKey(VK_RETURN);
                        },
                        0});
  DialogScript::expect({"Find", {}, IDCANCEL});
  Headless::chord({VK_CONTROL}, 'F');
  Pump();
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_TRUE(Recorded("find alpha 0 0"));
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
                            HWND tabs = ::GetDlgItem(sheet, kTabControl);
                            RECT r{};
                            ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(page),
                                          reinterpret_cast<LPARAM>(&r));
                            POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                            ::ClientToScreen(tabs, &centre);
                            Headless::click(centre.x, centre.y);
                            Pump();
                            sweep(std::string("Options ") + pages[page])(sheet);
                          },
                          page == 3 ? IDCANCEL : 0});
  ::SendMessage(m_hwnd, WM_COMMAND, 32913, 0);
  EXPECT_EQ(DialogScript::pending(), 0u);
  ASSERT_EQ(missed.size(), 5u);
  for (const auto& [what, ids] : missed) EXPECT_TRUE(ids.empty()) << what << ": " << ids.size() << " missed";
}

}  // namespace
