// The Date Book's event sheet and the To Do sheet in the running desktop, used from the keyboard:
// whole dates typed into every date field, the time fields, an open list, and where Tab, Ctrl+Tab
// and every mnemonic lead.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "deskapp/CDesktopApplication.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "platform/com/Bstr.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "testing/AutomationCalls.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

using deskapp_test::PumpAsTheProgram;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::Answer;
using skarn::testing::Get;

constexpr UINT kNewItem = 32923;  // the host's New Item command (Ctrl+N)
constexpr int kDateBook = 0, kToDo = 1;
constexpr int kDate = 1126, kStart = 1129, kZone = 1141, kDescription = 6017, kTimed = 1102;
constexpr int kKindPicker = 1000, kTodoDue = 9131, kTodoDescription = 9125;

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The visible control of that id anywhere under the window.
HWND FindById(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id && ::IsWindowVisible(child)) return child;
    if (HWND inner = FindById(child, id)) return inner;
  }
  return nullptr;
}

std::string TextOf(HWND window) {
  char text[256] = {};
  if (window) ::GetWindowText(window, text, sizeof text);
  return text;
}

CComPtr<IDispatch> ObjectOf(const Answer& a) {
  return CComPtr<IDispatch>(a.value.vt == VT_DISPATCH ? a.value.pdispVal : nullptr);
}

std::string DateText(const SYSTEMTIME& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", t.wMonth, t.wDay, t.wYear);
  return text;
}

// The date a picker holds, as month/day/year.
std::string PickerDate(HWND picker) {
  SYSTEMTIME t{};
  if (!picker || ::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)) != GDT_VALID)
    return "(none)";
  return DateText(t);
}

// The id of the window with the focus, or of its parent when that is a combo box's edit.
int FocusId() {
  HWND focus = ::GetFocus();
  char name[32] = {};
  if (focus && ::GetParent(focus)) ::GetClassName(::GetParent(focus), name, sizeof name);
  if (std::string(name) == "ComboBox") focus = ::GetParent(focus);
  return focus ? ::GetDlgCtrlID(focus) : 0;
}

void ClickCentre(HWND window) {
  RECT box{};
  ::GetWindowRect(window, &box);
  Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// The sheet's page `index` shown through its tab strip, as a click on the tab shows it.
void ShowPage(HWND sheet, int index) {
  HWND tabs = FindById(sheet, AFX_IDC_TAB_CONTROL);
  ASSERT_NE(tabs, nullptr);
  RECT tab{};
  ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
  ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&tab), 2);
  Headless::click((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
}

// The Repeat page's kind picker: a click on its cell (0 None, 1 Day ... 4 Year).
void PickRepeatKind(HWND sheet, int cell) {
  HWND picker = FindById(sheet, kKindPicker);
  ASSERT_NE(picker, nullptr);
  RECT box{};
  ::GetWindowRect(picker, &box);
  const int width = (box.right - box.left) / 5;
  Headless::click(box.left + cell * width + width / 2, (box.top + box.bottom) / 2);
}

// The desktop with the Date Book and the To Do list.
class SheetKeyboardTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;  // the modules ask the main window for the current user
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                           {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"}});
    Pump();
  }
  void TearDown() override {
    skarn::DialogScript::clear();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    Pump();
    CoUninitialize();
  }

  // The module's New command opens its sheet, in which the steps run one after the other (the
  // input each injects is handled before the next); then `button` is pressed.
  void RunSheet(int module, std::vector<std::function<void(HWND)>> steps, int button) {
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, module)));
    Pump();
    const char* title = module == kDateBook ? "New Event" : "New To Do";
    steps.push_back({});  // the input of the last step is handled before the button is pressed
    for (size_t i = 0; i < steps.size(); ++i)
      skarn::DialogScript::expect({title, steps[i], i + 1 == steps.size() ? button : 0});
    // Anything else that comes up (a message, or the sheet left open) is noted and cancelled.
    std::vector<std::string> unexpected;
    skarn::DialogScript::expect({"", [&](HWND box) { unexpected.push_back(TextOf(box)); }, IDCANCEL});
    ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 1u) << title << " ran every step";
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected)
                                    << ::testing::PrintToString(skarn::DialogScript::takeMessageBoxes());
    skarn::DialogScript::clear();
  }

  // The Date Book's event with that description within a year of now, or null.
  CComPtr<IDispatch> EventNamed(const std::string& description) {
    CComPtr<IDispatch> app(static_cast<IDesktopApplication2*>(m_frame->GetDesktopApplicationObject()));
    CComPtr<IDispatch> pim = ObjectOf(Get(app, "AgendoPim"));
    if (!pim) return nullptr;
    const auto now = static_cast<LONG>(skarn::Clock::nowSeconds());
    CComPtr<IDispatch> events =
        ObjectOf(Get(pim, "Events", {CComVariant(now - 366 * 86400), CComVariant(now + 366 * 86400)}));
    if (!events) return nullptr;
    const LONG count = skarn::testing::Long(Get(events, "Count"));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IDispatch> event = ObjectOf(Get(events, "Item", {CComVariant(i)}));
      Answer text = Get(event, "Description");
      if (text.value.vt == VT_BSTR && skarn::com::BstrToUtf8(text.value.bstrVal) == description) return event;
    }
    return nullptr;
  }

  bool EventStored(const std::string& description) { return EventNamed(description) != nullptr; }

  // The local start and end of the event with that description, as "HH:MM-HH:MM".
  std::string EventTimes(const std::string& description) {
    CComPtr<IDispatch> event = EventNamed(description);
    if (!event) return "(not stored)";
    auto at = [&](const char* property) {
      const CTimeTz time(static_cast<__int64>(skarn::testing::Long(Get(event, property))));
      char text[8];
      std::snprintf(text, sizeof text, "%02d:%02d", time.GetHour(), time.GetMinute());
      return std::string(text);
    };
    return at("StartTime") + "-" + at("EndTime");
  }

  // The due date of the To Do record with that description, as month/day/year of its GMT day.
  std::string DueDateOf(const std::string& description) {
    CComPtr<IDispatch> app(static_cast<IDesktopApplication2*>(m_frame->GetDesktopApplicationObject()));
    CComPtr<IDispatch> pim = ObjectOf(Get(app, "ToDoPim"));
    if (!pim) return "(no To Do object model)";
    CComPtr<IDispatch> todos = ObjectOf(Get(pim, "ToDos", {CComVariant("All")}));
    if (!todos) return "(no To Do list)";
    const LONG count = skarn::testing::Long(Get(todos, "Count"));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IDispatch> todo = ObjectOf(Get(todos, "Item", {CComVariant(i)}));
      Answer text = Get(todo, "Description");
      if (text.value.vt != VT_BSTR || skarn::com::BstrToUtf8(text.value.bstrVal) != description) continue;
      const time_t due = skarn::testing::Long(Get(todo, "DueDate"));
      if (due == 0) return "(no due date)";
      tm day{};
      gmtime_r(&due, &day);
      SYSTEMTIME t{};
      t.wYear = static_cast<WORD>(day.tm_year + 1900);
      t.wMonth = static_cast<WORD>(day.tm_mon + 1);
      t.wDay = static_cast<WORD>(day.tm_mday);
      return DateText(t);
    }
    return "(not stored)";
  }
};

// Whole dates typed in one go: with separators of any kind or none, one or two digits a field.
const struct TypedDate {
  const char* typed;
  const char* date;
} kTypedDates[] = {
    {"1/12/2027", "1/12/2027"},   {"01/12/2027", "1/12/2027"}, {"01122027", "1/12/2027"},
    {"12/31/2030", "12/31/2030"}, {"1/2/27", "1/2/2027"},      {"7-4-2026", "7/4/2026"},
    {"2/29/2028", "2/29/2028"},   {"10.5.29", "10/5/2029"},
};

// Each typed date is the date of the event sheet's Date field and of its Repeat page's end date,
// and the due date the To Do sheet stores.
TEST_F(SheetKeyboardTest, AWholeTypedDateIsTheDateOfEveryDateField) {
  std::map<std::string, std::vector<std::string>> got;
  std::vector<std::function<void(HWND)>> steps;
  auto typeInto = [&](const char* field, const TypedDate& c) {
    steps.push_back([c](HWND sheet) {
      HWND picker = FindById(sheet, kDate);
      ASSERT_NE(picker, nullptr);
      ::SetFocus(picker);
      Headless::typeText(c.typed);
      Headless::pressKey(VK_TAB);
    });
    steps.push_back([&got, field](HWND sheet) { got[field].push_back(PickerDate(FindById(sheet, kDate))); });
  };
  for (const TypedDate& c : kTypedDates) typeInto("date", c);
  steps.push_back([](HWND sheet) { ShowPage(sheet, 1); });
  steps.push_back([](HWND sheet) { PickRepeatKind(sheet, 1); });
  for (const TypedDate& c : kTypedDates) typeInto("end date", c);
  RunSheet(kDateBook, steps, IDCANCEL);

  int n = 0;
  for (const TypedDate& c : kTypedDates) {
    const std::string description = "Due " + std::to_string(++n);
    RunSheet(kToDo,
             {[&](HWND sheet) {
                ::SetFocus(FindById(sheet, kTodoDescription));
                Headless::typeText(description);
              },
              [&](HWND sheet) {
                ::SetFocus(::GetWindow(FindById(sheet, kTodoDue), GW_CHILD));  // its edit
                Headless::typeText(c.typed);
              }},
             IDOK);
    got["due date"].push_back(DueDateOf(description));
  }

  for (const char* field : {"date", "end date", "due date"}) {
    SCOPED_TRACE(field);
    ASSERT_EQ(got[field].size(), std::size(kTypedDates));
    for (size_t i = 0; i < std::size(kTypedDates); ++i)
      EXPECT_EQ(got[field][i], kTypedDates[i].date) << "typed " << kTypedDates[i].typed;
  }
}

// The screen point in the middle of the characters [from, to) of what a date picker shows.
POINT AtPickerText(HWND picker, int from, int to) {
  const std::string text = TextOf(picker);
  HDC dc = ::GetDC(picker);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(picker, WM_GETFONT, 0, 0)));
  auto width = [&](int n) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, text.c_str(), n, &size);
    return static_cast<int>(size.cx);
  };
  RECT client{};
  ::GetClientRect(picker, &client);
  POINT at{3 + (width(from) + width(to)) / 2, client.bottom / 2};
  ::SelectObject(dc, old);
  ::ReleaseDC(picker, dc);
  ::ClientToScreen(picker, &at);
  return at;
}

// A date field holding 10/31/2027 entered by a click on its month, day or year, or by Right from
// its first field: a whole date typed there with its separators is that date, as typed into
// the field entered anew; the fields typed over a part alone change, the others stay. The event's
// Date and its Repeat page's end date alike.
TEST_F(SheetKeyboardTest, AWholeDateTypedOverAPartOfADateFieldIsThatDate) {
  enum class Entry { month, day, year, right };
  const struct {
    Entry entry;
    const char* typed;
    const char* date;
  } cases[] = {
      {Entry::day, "10/17/2027", "10/17/2027"}, {Entry::year, "10/17/2027", "10/17/2027"},
      {Entry::right, "3/5/2028", "3/5/2028"},   {Entry::day, "1/2/26", "1/2/2026"},
      {Entry::month, "3/5/2028", "3/5/2028"},   {Entry::day, "17", "10/17/2027"},
      {Entry::day, "5/2028", "10/5/2028"},      {Entry::year, "2026", "10/31/2026"},
  };
  std::map<std::string, std::vector<std::string>> got;
  std::vector<std::function<void(HWND)>> steps;
  auto typeInto = [&](const char* field) {
    for (const auto& c : cases) {
      steps.push_back([](HWND sheet) {
        HWND picker = FindById(sheet, kDate);
        ASSERT_NE(picker, nullptr);
        ::SetFocus(picker);
        Headless::typeText("10/31/2027");
        Headless::pressKey(VK_TAB);
      });
      steps.push_back([&c](HWND sheet) {
        HWND picker = FindById(sheet, kDate);
        ASSERT_EQ(PickerDate(picker), "10/31/2027");
        if (c.entry == Entry::right) {
          ::SetFocus(picker);
          Headless::pressKey(VK_RIGHT);
          return;
        }
        const POINT at = c.entry == Entry::month ? AtPickerText(picker, 0, 2)
                         : c.entry == Entry::day ? AtPickerText(picker, 3, 5)
                                                 : AtPickerText(picker, 6, 10);
        Headless::click(at.x, at.y);
      });
      steps.push_back([&c](HWND) {
        Headless::typeText(c.typed);
        Headless::pressKey(VK_TAB);
      });
      steps.push_back(
          [&got, field](HWND sheet) { got[field].push_back(PickerDate(FindById(sheet, kDate))); });
    }
  };
  typeInto("date");
  steps.push_back([](HWND sheet) { ShowPage(sheet, 1); });
  steps.push_back([](HWND sheet) { PickRepeatKind(sheet, 1); });
  typeInto("end date");
  RunSheet(kDateBook, steps, IDCANCEL);

  for (const char* field : {"date", "end date"}) {
    SCOPED_TRACE(field);
    ASSERT_EQ(got[field].size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(got[field][i], cases[i].date)
          << "typed " << cases[i].typed << " over part " << int(cases[i].entry);
  }
}

using Steps = std::vector<std::function<void(HWND)>>;

// Steps that put the focus on `first` and press Tab `presses` times, noting where the focus is
// before each press (each key is handled by the sheet between two steps).
void TabRound(Steps& steps, int first, int presses, std::vector<int>* ids) {
  steps.push_back([first](HWND sheet) {
    ::SetFocus(FindById(sheet, first));
    Headless::pressKey(VK_TAB);
  });
  for (int i = 0; i < presses; ++i)
    steps.push_back([ids](HWND) {
      ids->push_back(FocusId());
      Headless::pressKey(VK_TAB);
    });
}

// The ids once round: from the first to just before it comes again.
std::vector<int> OnceRound(int first, const std::vector<int>& ids) {
  std::vector<int> out{first};
  for (int id : ids) {
    if (id == first) break;
    out.push_back(id);
  }
  return out;
}

// Steps that press a key with modifiers held.
void PressWith(Steps& steps, std::initializer_list<int> modifiers, int vk) {
  std::vector<int> held(modifiers);
  steps.push_back([held, vk](HWND) {
    for (int m : held) Headless::keyDown(m);
    Headless::pressKey(vk);
    for (auto m = held.rbegin(); m != held.rend(); ++m) Headless::keyUp(*m);
  });
}

int ActivePage(HWND sheet) {
  auto* object = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
  return object ? object->GetActiveIndex() : -1;
}

// Tab goes round every control of each page of both sheets in the order of the page, then the
// sheet's own buttons and column, then the tab strip; Ctrl+Tab and Ctrl+Page Down show the next
// page, Ctrl+Shift+Tab and Ctrl+Page Up the previous one.
TEST_F(SheetKeyboardTest, TabReachesEveryControlOfEveryPage) {
  std::vector<int> general, repeat, todo;
  std::vector<int> pages;
  auto notePage = [&](HWND sheet) { pages.push_back(ActivePage(sheet)); };
  Steps event;
  TabRound(event, kDescription, 24, &general);
  PressWith(event, {VK_CONTROL}, VK_TAB);
  event.push_back(notePage);
  event.push_back([](HWND sheet) { PickRepeatKind(sheet, 1); });
  TabRound(event, kKindPicker, 24, &repeat);
  PressWith(event, {VK_CONTROL}, VK_NEXT);
  event.push_back(notePage);
  PressWith(event, {VK_CONTROL}, VK_NEXT);
  event.push_back(notePage);
  PressWith(event, {VK_CONTROL, VK_SHIFT}, VK_TAB);
  event.push_back(notePage);
  PressWith(event, {VK_CONTROL}, VK_PRIOR);
  event.push_back(notePage);
  RunSheet(kDateBook, event, IDCANCEL);
  Steps sheet;
  TabRound(sheet, kTodoDescription, 24, &todo);
  PressWith(sheet, {VK_CONTROL}, VK_TAB);
  sheet.push_back(notePage);
  RunSheet(kToDo, sheet, IDCANCEL);

  EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 2, 1, 1}));
  // A page's last control is followed by the sheet's buttons, then the column; the tab strip ends the
  // round.
  const std::vector<int> column{IDOK, IDCANCEL, IDHELP, 1211, 1210, 1200, 1202, 6154, AFX_IDC_TAB_CONTROL};
  std::vector<int> expected{kDescription, kTimed, kStart, 1130, 6018, kDate, 3, 6647, 1140, 6022};
  expected.insert(expected.end(), column.begin(), column.end());
  EXPECT_EQ(OnceRound(kDescription, general), expected) << "the event's General page";
  expected = {kKindPicker, 6003, 6039, kDate, 6019};
  expected.insert(expected.end(), column.begin(), column.end());
  EXPECT_EQ(OnceRound(kKindPicker, repeat), expected) << "the event's Repeat page, daily";
  expected = {kTodoDescription,
              1000,
              1103,
              kTodoDue,
              6154,
              9135,
              IDOK,
              IDCANCEL,
              3,
              IDHELP,
              1115,
              1116,
              1108,
              1109,
              6143,
              AFX_IDC_TAB_CONTROL};
  EXPECT_EQ(OnceRound(kTodoDescription, todo), expected) << "the To Do sheet's General page";
}

// Alt and the letter, as a person types it.
void Alt(char letter) {
  Headless::chord({VK_MENU}, std::toupper(static_cast<unsigned char>(letter)));
}

struct Mnemonic {
  char letter;
  int control;  // where the focus goes
};

// Steps that type each mnemonic and note where the focus went when it was not its control.
void TypeMnemonics(Steps& steps, const char* sheet, std::vector<Mnemonic> table,
                   std::vector<std::string>* wrong) {
  for (size_t i = 0; i <= table.size(); ++i)
    steps.push_back([=](HWND) {
      if (i > 0 && FocusId() != table[i - 1].control)
        wrong->push_back(std::string(sheet) + " Alt+" + table[i - 1].letter + ": " +
                         std::to_string(FocusId()));
      if (i < table.size()) Alt(table[i].letter);
    });
}

// Every mnemonic of both sheets goes to its control (a label's to the control after it).
TEST_F(SheetKeyboardTest, EveryMnemonicGoesToItsControl) {
  std::vector<std::string> wrong;
  Steps event;
  // The General page of a timed event, then the Repeat page of a daily one.
  TypeMnemonics(
      event, "event general",
      {{'m', 1103}, {'i', kTimed}, {'t', 1130}, {'a', kDate}, {'n', 1140}, {'l', 6022}, {'p', 6154}}, &wrong);
  event.push_back([](HWND sheet) { ShowPage(sheet, 1); });
  event.push_back([](HWND sheet) { PickRepeatKind(sheet, 1); });
  TypeMnemonics(event, "event repeat", {{'v', 6003}, {'s', kKindPicker}, {'e', 6039}, {'d', 6039}}, &wrong);
  RunSheet(kDateBook, event, IDCANCEL);
  Steps todo;
  TypeMnemonics(todo, "to do", {{'r', 1000}, {'u', 1103}, {'d', 1103}, {'m', 9135}, {'p', 6143}}, &wrong);
  RunSheet(kToDo, todo, IDCANCEL);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// Tabbed into, a time field shows its hour (the time is wider than the field), all of it selected
// so that typing replaces it.
TEST_F(SheetKeyboardTest, ATimeFieldTabbedIntoShowsItsHour) {
  std::vector<std::string> shown;
  auto note = [&](int field) {
    return [&shown, field](HWND sheet) {
      HWND edit = ::GetFocus();
      if (::GetDlgCtrlID(edit) != field) {
        shown.push_back("focus on " + std::to_string(::GetDlgCtrlID(edit)));
      } else {
        DWORD from = 0, to = 0;
        ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const auto first = static_cast<short>(LOWORD(::SendMessage(edit, EM_POSFROMCHAR, 0, 0)));
        shown.push_back(TextOf(edit) + (first >= 0 ? " from its start" : " scrolled") +
                        (from == 0 && to == TextOf(edit).size() ? ", all selected" : ", part selected"));
        if (field == kStart)
          Headless::renderToPng(
              sheet, (skarn::testing::TestOutputFolder("deskapp") / "event-sheet-time-focused.png").string());
      }
      Headless::pressKey(VK_TAB);
    };
  };
  RunSheet(kDateBook,
           {[](HWND sheet) {
              ::SetFocus(FindById(sheet, kTimed));
              Headless::pressKey(VK_TAB);
            },
            note(kStart), note(1130)},
           IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::string>{"09:00 AM from its start, all selected",
                                             "10:00 AM from its start, all selected"}));
}

// The screen point inside the edit at its character `index`.
POINT AtCharacter(HWND edit, int index) {
  const auto position =
      static_cast<DWORD>(::SendMessage(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0));
  RECT client{};
  ::GetClientRect(edit, &client);
  POINT at{static_cast<short>(LOWORD(position)) + 2, client.bottom / 2};
  ::ClientToScreen(edit, &at);
  return at;
}

// A time typed into the start field reads the same however the field was entered: with a click on
// its hour or on its minutes, or with Tab, which selects all of it. Digits typed over the hour alone
// change the hour and keep the rest of what the field shows. The end field, reached by Tab, reads
// "12:40" as 12:40 PM.
TEST_F(SheetKeyboardTest, ATimeTypedIntoATimeFieldReadsTheSameHoweverTheFieldWasEntered) {
  enum class Entry { hour, minutes, tab };
  const struct {
    Entry entry;
    const char* typed;
    const char* stored;  // start and end
  } cases[] = {
      {Entry::hour, "12:20", "12:20-12:40"}, {Entry::minutes, "12:20", "12:20-12:40"},
      {Entry::tab, "12:20", "12:20-12:40"},  {Entry::hour, "1220", "12:20-12:40"},
      {Entry::hour, "7", "07:00-12:40"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string description = "Typed " + std::to_string(++n);
    SCOPED_TRACE(description + ": " + c.typed);
    RunSheet(kDateBook,
             {[](HWND sheet) { ClickCentre(FindById(sheet, kTimed)); },
              [&](HWND sheet) {
                HWND start = FindById(sheet, kStart);
                ASSERT_EQ(TextOf(start), "09:00 AM");
                if (c.entry == Entry::tab) {
                  ::SetFocus(FindById(sheet, kTimed));
                  Headless::pressKey(VK_TAB);
                } else {
                  const POINT at = AtCharacter(start, c.entry == Entry::hour ? 0 : 3);
                  Headless::click(at.x, at.y);
                }
              },
              [&](HWND) {
                Headless::typeText(c.typed);
                Headless::pressKey(VK_TAB);
                Headless::typeText("12:40");
              },
              [&](HWND sheet) {
                ::SetFocus(FindById(sheet, kDescription));
                Headless::typeText(description);
              }},
             IDOK);
    EXPECT_EQ(EventTimes(description), c.stored);
  }
}

// Digits typed over the hour, the minutes or AM/PM of a time field clicked there: one digit or two
// change that part, a run that holds a third character, the separator or a space is a whole time,
// read as the field typed anew would read it ("745" is 7:45, in the afternoon as typed into an empty
// field). Backspace takes back what the run typed; a caret moved ends the run, and what follows is
// typed in place. Each case, typed into the start and into the end field (the start at 09:00, the end
// at 10:00), stores the times the table gives; the end follows a start typed over.
TEST_F(SheetKeyboardTest, TimesTypedOverAPartOfATimeFieldAreStoredAsTyped) {
  constexpr int kHour = 0, kMinutes = 3, kHalf = 6;  // where the click lands
  constexpr char kLeft = '<';                        // the Left key
  const struct {
    int part;
    const char* typed;
    const char* start;  // typed into the start field: start and end
    const char* end;    // typed into the end field: the end
  } cases[] = {
      {kHour, "7", "07:00-08:00", "07:00"},       {kHour, "07", "07:00-08:00", "07:00"},
      {kHour, "930", "09:30-10:30", "09:30"},     {kHour, "0930", "09:30-10:30", "09:30"},
      {kHour, "745", "19:45-20:45", "19:45"},     {kHour, "730", "19:30-20:30", "19:30"},
      {kHour, "1220", "12:20-13:20", "12:20"},    {kHour, "7:30", "19:30-20:30", "19:30"},
      {kHour, "1 p", "13:00-14:00", "13:00"},     {kMinutes, "7", "19:00-20:00", "19:00"},
      {kMinutes, "30", "09:30-10:30", "10:30"},   {kMinutes, "930", "09:30-10:30", "09:30"},
      {kMinutes, "0930", "09:30-10:30", "09:30"}, {kMinutes, "745", "19:45-20:45", "19:45"},
      {kMinutes, "730", "19:30-20:30", "19:30"},  {kMinutes, "1220", "12:20-13:20", "12:20"},
      {kMinutes, "7:30", "19:30-20:30", "19:30"}, {kMinutes, "1 p", "13:00-14:00", "13:00"},
      {kHalf, "p", "21:00-22:00", "22:00"},       {kHalf, "930", "09:30-10:30", "09:30"},
      {kHalf, "745", "19:45-20:45", "19:45"},     {kHalf, "1220", "12:20-13:20", "12:20"},
      {kHalf, "7:30", "19:30-20:30", "19:30"},    {kHalf, "1 p", "13:00-14:00", "13:00"},
      {kHour, "1\b8", "08:00-09:00", "08:00"},    {kHour, "12\b\b745", "19:45-20:45", "19:45"},
      {kHour, "1<1", "11:00-12:00", "11:00"},     {kMinutes, "4\b15", "09:15-10:15", "10:15"},
  };
  std::map<std::string, std::string> stored;
  int n = 0;
  for (const auto& c : cases)
    for (const int field : {kStart, 1130}) {
      const std::string description = "Over " + std::to_string(++n);
      RunSheet(kDateBook,
               {[](HWND sheet) { ClickCentre(FindById(sheet, kTimed)); },
                [&](HWND sheet) {
                  HWND edit = FindById(sheet, field);
                  const POINT at = AtCharacter(edit, c.part + 1);
                  Headless::click(at.x, at.y);
                },
                [&](HWND) {
                  for (const char* k = c.typed; *k; ++k)
                    if (*k == kLeft)
                      Headless::pressKey(VK_LEFT);
                    else
                      Headless::typeText(std::string(1, *k));
                },
                [&](HWND sheet) {
                  ::SetFocus(FindById(sheet, kDescription));
                  Headless::typeText(description);
                }},
               IDOK);
      const std::string times = EventTimes(description);
      stored[description] = field == kStart ? times : times.substr(6);
    }
  n = 0;
  for (const auto& c : cases) {
    for (const int field : {kStart, 1130}) {
      const std::string description = "Over " + std::to_string(++n);
      EXPECT_EQ(stored[description], field == kStart ? c.start : c.end)
          << (field == kStart ? "start" : "end") << ", part at " << c.part << ", typed \"" << c.typed << "\"";
    }
  }
}

// A time chosen in Select Time, then typed over a part of the start field: the typing starts from
// the chosen time, and a whole time typed there is read as typed.
TEST_F(SheetKeyboardTest, ATimeTypedOverAfterSelectTimeIsStoredAsTyped) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"30", "14:30-15:30"}, {"745", "19:45-20:45"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string description = "Chosen " + std::to_string(++n);
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, kDateBook)));
    Pump();
    DialogScript::expect({"New Event", [](HWND sheet) { ClickCentre(FindById(sheet, 6018)); }, 0});
    DialogScript::expect({"Select Time",
                          [](HWND dialog) {
                            HWND hours = ::GetDlgItem(dialog, 5115);
                            ::SendMessage(hours, LB_SETCURSEL, 14, 0);
                            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(5115, LBN_SELCHANGE),
                                          reinterpret_cast<LPARAM>(hours));
                          },
                          IDOK});
    DialogScript::expect({"New Event",
                          [](HWND sheet) {
                            const POINT at = AtCharacter(FindById(sheet, kStart), 4);
                            Headless::click(at.x, at.y);
                          },
                          0});
    DialogScript::expect({"New Event", [&c](HWND) { Headless::typeText(c.typed); }, 0});
    DialogScript::expect({"New Event",
                          [&description](HWND sheet) {
                            ::SetFocus(FindById(sheet, kDescription));
                            Headless::typeText(description);
                          },
                          0});
    DialogScript::expect({"New Event", {}, IDOK});
    std::vector<std::string> unexpected;
    DialogScript::expect({"", [&](HWND box) { unexpected.push_back(TextOf(box)); }, IDCANCEL});
    ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
    Pump();
    EXPECT_EQ(DialogScript::pending(), 1u);
    DialogScript::clear();
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    EXPECT_EQ(EventTimes(description), c.stored);
  }
}

// A time typed with its designator ("11:15a") shows from its start, hour and all, once the
// designator has rewritten it.
TEST_F(SheetKeyboardTest, ATimeTypedWithItsDesignatorShowsItsHour) {
  std::string shown;
  RunSheet(kDateBook,
           {[](HWND sheet) {
              ::SetFocus(FindById(sheet, kStart));
              Headless::typeText("11:15a");
            },
            [&](HWND sheet) {
              HWND edit = FindById(sheet, kStart);
              const auto first = static_cast<short>(LOWORD(::SendMessage(edit, EM_POSFROMCHAR, 0, 0)));
              shown = TextOf(edit) + (first >= 0 ? " from its start" : " scrolled");
            }},
           IDCANCEL);
  EXPECT_EQ(shown, "11:15 AM from its start");
}

// The first visible window under the screen point.
HWND PopupBelow(HWND combo) {
  RECT box{};
  ::GetWindowRect(combo, &box);
  return ::WindowFromPoint(POINT{box.left + 8, box.bottom + 8});
}

// The event sheet's zone list, 101 zones: open, it shows a scroll bar and scrolls with the wheel,
// the bar and the keys; Escape closes the list and leaves the sheet open with the zone it had, Enter
// chooses the highlighted zone. The alarm's unit list goes to the entry of a typed letter.
TEST_F(SheetKeyboardTest, AnOpenListScrollsAndTakesEnterAndEscape) {
  HWND zone = nullptr;
  std::vector<std::string> log;
  auto note = [&](const std::string& what) { log.push_back(what); };
  auto top = [&] { return static_cast<int>(::SendMessage(zone, CB_GETTOPINDEX, 0, 0)); };
  auto dropped = [&] { return ::SendMessage(zone, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  int before = -1, rows = 0;
  RunSheet(kDateBook,
           {[&](HWND sheet) { ClickCentre(FindById(sheet, kTimed)); },
            [&](HWND sheet) {
              zone = FindById(sheet, kZone);
              ASSERT_NE(zone, nullptr) << "the zone list of a timed event";
              EXPECT_EQ(::SendMessage(zone, CB_GETCOUNT, 0, 0), 101);
              before = static_cast<int>(::SendMessage(zone, CB_GETCURSEL, 0, 0));
              ::SetFocus(zone);
              Headless::chord({VK_MENU}, VK_DOWN);
            },
            [&](HWND) {
              ASSERT_TRUE(dropped());
              HWND list = PopupBelow(zone);
              EXPECT_TRUE(::GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) << "a scroll bar";
              RECT client{};
              ::GetClientRect(list, &client);
              rows = client.bottom / static_cast<int>(::SendMessage(zone, CB_GETITEMHEIGHT, 0, 0));
              EXPECT_LT(rows, 101);
              Headless::pressKey(VK_HOME);
              Pump();
              const int first = top();
              EXPECT_EQ(first, 0);
              RECT box{};
              ::GetWindowRect(list, &box);
              Headless::moveMouse(box.left + 10, (box.top + box.bottom) / 2);
              Headless::wheel(-WHEEL_DELTA);
              Pump();
              note("wheel " + std::to_string(top() - first));
              Headless::click(box.right - 4, box.bottom - 4);  // the bar's lower arrow
              Pump();
              note("arrow " + std::to_string(top() - first));
              Headless::click(box.right - 4, (box.top + box.bottom) / 2 + 20);  // the bar below the thumb
              Pump();
              note(top() > first + 4 ? "page" : "no page");
              Headless::pressKey(VK_END);
              Pump();
              note("end " + std::to_string(top() + rows));
              Headless::pressKey(VK_HOME);
              Headless::pressKey(VK_NEXT);
              Headless::pressKey(VK_NEXT);
              Pump();
              note(top() > 0 ? "page down scrolls" : "page down stays");
              Headless::pressKey(VK_ESCAPE);
            },
            [&](HWND) {
              note(dropped() ? "open" : "closed");
              note(static_cast<int>(::SendMessage(zone, CB_GETCURSEL, 0, 0)) == before ? "zone kept"
                                                                                       : "zone changed");
              Headless::chord({VK_MENU}, VK_DOWN);
              Headless::pressKey(VK_HOME);
              Headless::pressKey(VK_DOWN);
              Headless::pressKey(VK_DOWN);
              Headless::pressKey(VK_RETURN);
            },
            [&](HWND sheet) {
              note(dropped() ? "open" : "closed");
              note("chose " + std::to_string(::SendMessage(zone, CB_GETCURSEL, 0, 0)));
              ClickCentre(FindById(sheet, 6022));  // the alarm, with its unit list
            },
            [&](HWND sheet) {
              HWND unit = FindById(sheet, 6033);
              ASSERT_NE(unit, nullptr);
              ::SetFocus(unit);
              Headless::chord({VK_MENU}, VK_DOWN);
              Headless::typeText("d");
              Headless::pressKey(VK_RETURN);
              Pump();
              note(TextOf(unit));
            }},
           IDCANCEL);
  EXPECT_EQ(log, (std::vector<std::string>{"wheel 3", "arrow 4", "page", "end 101", "page down scrolls",
                                           "closed", "zone kept", "closed", "chose 2", "Day(s) before"}));
}

// In the main window an open list takes Enter and Escape before the view's dialog keys do: Enter
// chooses the highlighted entry, Escape closes only the list and keeps the choice (the To Do
// view's sort list, opened with a click).
TEST_F(SheetKeyboardTest, AnOpenListOfTheMainWindowTakesEnterAndEscape) {
  constexpr int kSortList = 16023;
  ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, kToDo)));
  PumpAsTheProgram();
  HWND list = FindById(m_hwnd, kSortList);
  ASSERT_NE(list, nullptr);
  ASSERT_GT(::SendMessage(list, CB_GETCOUNT, 0, 0), 1);
  const struct {
    int key;
    int moved;  // how far the choice moved from where it was
    int at;     // where the click lands across the list, in eighths (apart: no double click)
  } cases[] = {{VK_ESCAPE, 0, 2}, {VK_RETURN, 1, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key == VK_RETURN ? "Enter" : "Escape");
    ::SendMessage(list, CB_SETCURSEL, 0, 0);
    skarn::DialogScript::expect({"", [](HWND) { ADD_FAILURE() << "a dialog opened"; }, IDCANCEL});
    RECT box{};
    ::GetWindowRect(list, &box);
    Headless::click(box.left + (box.right - box.left) * c.at / 8, (box.top + box.bottom) / 2);
    PumpAsTheProgram();
    ASSERT_TRUE(::SendMessage(list, CB_GETDROPPEDSTATE, 0, 0)) << "the click opened the list";
    Headless::pressKey(VK_DOWN);
    Headless::pressKey(c.key);
    PumpAsTheProgram();
    EXPECT_FALSE(::SendMessage(list, CB_GETDROPPEDSTATE, 0, 0)) << "the key closed the list";
    EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), c.moved);
    EXPECT_EQ(::GetFocus(), list) << "the list keeps the keyboard";
    EXPECT_EQ(m_frame->GetActiveView()->m_hWnd, ::GetParent(list)) << "the view stays";
    EXPECT_EQ(skarn::DialogScript::pending(), 1u);
    skarn::DialogScript::clear();
  }
}

// Escape in a dialog or message box the sheet opened closes that one only: the sheet stays open,
// takes what is typed next and OK stores the record. The categories dialog names the current user.
TEST_F(SheetKeyboardTest, EscapeClosesOnlyTheDialogOverTheSheet) {
  auto click = [](int id) { return [id](HWND sheet) { ClickCentre(FindById(sheet, id)); }; };
  const struct {
    int module;
    const char* dialog;  // what the steps open over the sheet
    Steps open;          // each step's input is handled before the next
    int openingButton;   // pressed after the last step
  } cases[] = {
      {kDateBook, "Select Time", {click(6018)}, 0},
      {kDateBook,
       "Select End Date",
       {[](HWND sheet) { ShowPage(sheet, 1); }, [](HWND sheet) { PickRepeatKind(sheet, 1); }, click(6019)},
       0},
      {kDateBook, "Categories", {click(1202)}, 0},
      {kDateBook, "You have not entered a description or note", {{}}, IDOK},
      {kToDo, "Categories", {click(1109)}, 0},
      {kToDo, "The To Do field cannot be blank.", {{}}, IDOK},
  };
  std::vector<std::string> users;
  int n = 0;
  for (const auto& c : cases) {
    const bool dateBook = c.module == kDateBook;
    const char* title = dateBook ? "New Event" : "New To Do";
    const std::string kept = "Kept " + std::to_string(++n);
    SCOPED_TRACE(std::string(title) + ", " + c.dialog);
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, c.module)));
    Pump();
    for (size_t i = 0; i < c.open.size(); ++i)
      skarn::DialogScript::expect({title, c.open[i], i + 1 == c.open.size() ? c.openingButton : 0});
    skarn::DialogScript::expect({c.dialog,
                                 [&users, &c](HWND dialog) {
                                   if (std::string(c.dialog) == "Categories")
                                     users.push_back(TextOf(::GetDlgItem(dialog, 1010)));
                                   Headless::pressKey(VK_ESCAPE);
                                 },
                                 0});
    std::string next;  // the window the step after Escape came to
    skarn::DialogScript::expect({"",
                                 [&](HWND window) {
                                   next = TextOf(window);
                                   if (next == title) ShowPage(window, 0);
                                 },
                                 0});
    skarn::DialogScript::expect({"",
                                 [&, dateBook](HWND window) {
                                   ::SetFocus(FindById(window, dateBook ? kDescription : kTodoDescription));
                                   Headless::typeText(kept);
                                 },
                                 0});
    skarn::DialogScript::expect({"", {}, IDOK});
    std::vector<std::string> unexpected;
    skarn::DialogScript::expect({"", [&](HWND box) { unexpected.push_back(TextOf(box)); }, IDCANCEL});
    ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 1u);
    skarn::DialogScript::clear();
    EXPECT_EQ(next, title) << "the sheet stayed open";
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    EXPECT_TRUE(dateBook ? EventStored(kept) : DueDateOf(kept) != "(not stored)") << "OK stored the record";
  }
  EXPECT_EQ(users, (std::vector<std::string>{"User: Ann", "User: Ann"}));
}

// What a window says: a message box its text, any other window its title.
std::string Said(HWND window) {
  HWND text = ::GetDlgItem(window, 0xFFFF);
  return text ? TextOf(text) : TextOf(window);
}

// Enter on a control of the event sheet opens its dialog (on OK with no description, the sheet's
// warning) and Escape closes it: the keyboard is back on that control (after the warning, in the
// description), so Enter opens the same again and does not accept the sheet.
TEST_F(SheetKeyboardTest, TheKeyboardComesBackToTheControlThatOpenedADialog) {
  auto tabFrom = [](int before) {
    return [before](HWND sheet) {
      ::SetFocus(FindById(sheet, before));
      Headless::pressKey(VK_TAB);
    };
  };
  const struct {
    const char* dialog;
    Steps reach;  // the last one leaves the focus on `opener`
    int opener;
    int back;  // the control with the keyboard once the dialog is closed
  } cases[] = {
      {"Select End Date",
       {[](HWND sheet) { ShowPage(sheet, 1); }, [](HWND sheet) { PickRepeatKind(sheet, 1); }, tabFrom(kDate)},
       6019,
       6019},
      {"Select Time", {tabFrom(1130)}, 6018, 6018},
      {"Categories", {tabFrom(1200)}, 1202, 1202},
      {"You have not entered a description or note", {tabFrom(6022)}, IDOK, kDescription},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, kDateBook)));
    Pump();
    for (const auto& step : c.reach) skarn::DialogScript::expect({"New Event", step, 0});
    std::vector<std::string> log;
    auto note = [&log, &c](HWND window, bool focus) {
      const std::string said = Said(window);
      log.push_back((said.rfind(c.dialog, 0) == 0 ? c.dialog : said) +
                    (focus ? ", focus on " + std::to_string(FocusId()) : ""));
    };
    auto noteAndPress = [&note](int key, bool focus) {
      return [&note, key, focus](HWND window) {
        note(window, focus);
        Headless::pressKey(key);
      };
    };
    skarn::DialogScript::expect({"New Event", noteAndPress(VK_RETURN, true), 0});
    skarn::DialogScript::expect({"", noteAndPress(VK_ESCAPE, false), 0});
    skarn::DialogScript::expect({"", noteAndPress(VK_RETURN, true), 0});
    skarn::DialogScript::expect({"", noteAndPress(VK_ESCAPE, false), 0});
    for (int left = 0; left < 3; ++left)  // the sheet, and whatever is left open
      skarn::DialogScript::expect({"", [&note](HWND window) { note(window, false); }, IDCANCEL});
    ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
    Pump();
    skarn::DialogScript::clear();
    const std::string sheet = "New Event, focus on ";
    EXPECT_EQ(log, (std::vector<std::string>{sheet + std::to_string(c.opener), c.dialog,
                                             sheet + std::to_string(c.back), c.dialog, "New Event"}));
  }
}

// A start date typed into the sheet opened on a Wednesday, then Repeat > Week: the weekday ticked
// is the typed date's, so the book gets Tuesdays only (12, 19 and 26 January 2027).
TEST_F(SheetKeyboardTest, AWeeklyRuleFollowsATypedStartDate) {
  skarn::Clock::setVirtual(1778077800000);  // Wednesday 2026-05-06 14:30 UTC
  RunSheet(kDateBook,
           {[](HWND sheet) {
              ::SetFocus(FindById(sheet, kDescription));
              Headless::typeText("Yoga");
            },
            [](HWND sheet) {
              ::SetFocus(FindById(sheet, kDate));
              Headless::typeText("1/12/2027");
              Headless::pressKey(VK_TAB);
            },
            [](HWND sheet) { ShowPage(sheet, 1); }, [](HWND sheet) { PickRepeatKind(sheet, 2); }},
           IDOK);
  skarn::Clock::useRealTime();
  ASSERT_TRUE(m_frame->SaveAll());
  CDateTable table;
  const auto file = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  ASSERT_EQ(OpenTable(&table, file.c_str()), 0);
  std::vector<std::string> days;
  CDateRecord record(&table);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(record); rc == 0; rc = walk.FindNext(record)) {
    CString text;
    record.GetSummary(text);
    if (text != "Yoga") continue;
    __int64 day = 0;
    for (int found = record.CalcNextOccurrance(record.GetStartTime(), day); found == 0 && days.size() < 3;
         found = record.CalcOccurranceAfter(day, day)) {
      // The sheet makes a new event untimed: its days are GMT dates.
      const time_t at = day;
      std::tm date{};
      gmtime_r(&at, &date);
      days.push_back(std::to_string(date.tm_mon + 1) + "/" + std::to_string(date.tm_mday));
    }
  }
  EXPECT_EQ(days, (std::vector<std::string>{"1/12", "1/19", "1/26"}));
}

// In the To Do sheet's due field the keys work its date menu: Down or F4 opens it on Today, Page
// Down walks to its last entry (two weeks later), and Enter (or F4 again) chooses what the menu
// shows.
TEST_F(SheetKeyboardTest, TheDueFieldsKeysWalkItsDateMenu) {
  auto dueBy = [&](const std::string& description, std::initializer_list<int> walk, int open = VK_DOWN,
                   int choose = VK_RETURN) {
    HWND due = nullptr;
    RunSheet(kToDo,
             {[&](HWND sheet) {
                ::SetFocus(FindById(sheet, kTodoDescription));
                Headless::typeText(description);
              },
              [&](HWND sheet) {
                due = FindById(sheet, kTodoDue);
                ::SetFocus(::GetWindow(due, GW_CHILD));  // its edit
                Headless::pressKey(open);
                for (int key : walk) Headless::pressKey(key);
              },
              [&](HWND) {
                EXPECT_TRUE(::SendMessage(due, CB_GETDROPPEDSTATE, 0, 0)) << "the menu is open";
                Headless::pressKey(choose);
              }},
             IDOK);
    return DueDateOf(description);
  };
  const std::string today = dueBy("Today", {});
  const std::string later = dueBy("Later", {VK_NEXT});
  const std::string stepped = dueBy("Stepped", {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP});
  const std::string byF4 = dueBy("By F4", {VK_DOWN}, VK_F4, VK_F4);
  // The day `days` after today, as month/day/year.
  auto daysAfterToday = [&](int days) {
    std::tm day{};
    if (std::sscanf(today.c_str(), "%d/%d/%d", &day.tm_mon, &day.tm_mday, &day.tm_year) != 3) return today;
    day.tm_mon -= 1;
    day.tm_year -= 1900;
    day.tm_mday += days;
    day.tm_hour = 12;
    const time_t at = timegm(&day);
    gmtime_r(&at, &day);
    return std::to_string(day.tm_mon + 1) + "/" + std::to_string(day.tm_mday) + "/" +
           std::to_string(day.tm_year + 1900);
  };
  EXPECT_EQ(later, daysAfterToday(14)) << "Page Down: two weeks later";
  EXPECT_EQ(stepped, daysAfterToday(7)) << "Down three times and Up once: one week later";
  EXPECT_EQ(byF4, daysAfterToday(1)) << "F4 opened the menu, Down walked to tomorrow, F4 chose it";
}

}  // namespace
