// The module view and document bases inside the desktop test host: two small modules built on them
// take part in the find across modules, go to a hit, merge their menu items into the host's menus
// and take them out again, and answer the pane-state messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/tuvoui/CTuvoUICompDoc.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/TuvoTheme.h"
#include "outside/tuvoui/tests/TestResources.h"
#include "platform/ui/Headless.h"
#include "testing/TestOutput.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

using skarn::testing::FindHit;
using skarn::testing::HostComponent;
using skarn::testing::HostFindView;
using skarn::testing::TestHost;

// Handles everything posted to this thread, such as the command that activates another module.
void pumpMessages() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// text is what the find matches and what a hit shows first; detail is shown second.
struct Note {
  CString text;
  CString detail;
};

class CNotesDoc : public CTuvoUICompDoc {
 public:
  std::vector<Note> m_notes;
};

// A module view as the modules write them: its own find over its document, the go-to item shown
// on activation.
class CNotesView : public CTuvoUICompView {
 public:
  CNotesView() : CTuvoUICompView(IDD_NOTES_FORM) {}

  void ResetFind() override {
    CTuvoUICompView::ResetFind();
    // Counted so a test sees that each find starts afresh.
    ++m_resets;
  }
  // Continues from m_lHostFindIndex, which the base keeps between calls, so repeated calls return
  // the hits one by one; for "MILK" without match case the To Do notes give index 0 ("Buy milk"),
  // then 2 ("Milk the goats"), then FALSE.
  BOOL FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL) override {
    auto& notes = static_cast<CNotesDoc*>(GetDocument())->m_notes;
    CString wanted = text;
    // Without match case both sides are lowered, so the substring test ignores case.
    if (!matchCase) wanted.MakeLower();
    for (; m_lHostFindIndex < static_cast<LONG>(notes.size()); ++m_lHostFindIndex) {
      CString seen = notes[m_lHostFindIndex].text;
      if (!matchCase) seen.MakeLower();
      if (seen.Find(wanted) < 0) continue;
      hit->m_lItemId = m_lHostFindIndex;
      hit->m_strFirst = notes[m_lHostFindIndex].text;
      hit->m_strSecond = notes[m_lHostFindIndex].detail;
      // Moves past the hit, so the next call resumes after it.
      ++m_lHostFindIndex;
      return TRUE;
    }
    return FALSE;
  }
  BOOL GoToFindItem() override {
    // Records the item and then clears it, so a later activation does not show it again.
    m_shown.push_back(GetGotoItem());
    SetGotoItem(-1, nullptr);
    return TRUE;
  }
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override {
    CTuvoUICompView::OnActivateView(activate, activated, deactivated);
    // A go-to set while the view was inactive is carried out when it becomes active.
    if (activate && GetGotoItem() != -1) GoToFindItem();
  }
  void SystemParametersChanged() override { ++m_parameterChanges; }

  int m_resets = 0;
  int m_parameterChanges = 0;
  std::vector<LONG> m_shown;
};

// The host reaches the base's protocol through its own interface.
class CompViewFinder : public HostFindView {
 public:
  // Adapts the host's find interface to the view's own find calls.
  explicit CompViewFinder(CTuvoUICompView* view) : m_view(view) {}
  void SetFindParameters(CString& text, int wholeWord, int matchCase) override {
    m_view->SetFindParameters(text, wholeWord, matchCase);
  }
  void BeginGlobalFind() override { m_view->BeginGlobalFind(); }
  BOOL GlobalFindNext(FindHit* hit, const char* text, int matchCase, int wholeWord) override {
    CGlobalFindInfo info;
    if (!m_view->GlobalFindNext(&info, text, matchCase, wholeWord)) return FALSE;
    // Copies the base's hit fields into the host's form.
    hit->itemId = info.m_lItemId;
    hit->first = info.m_strFirst;
    hit->second = info.m_strSecond;
    return TRUE;
  }
  void SetGotoItem(LONG itemId, const char* text) override { m_view->SetGotoItem(itemId, text); }

 private:
  CTuvoUICompView* m_view;
};

class CompViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Views that are not module views take no part in the find; each module view gets one finder,
    // made on first lookup and reused after.
    m_host.setFindLookup([this](CWnd* view) -> HostFindView* {
      auto* compView = dynamic_cast<CTuvoUICompView*>(view);
      if (!compView) return nullptr;
      auto& finder = m_finders[compView];
      if (!finder) finder = std::make_unique<CompViewFinder>(compView);
      return finder.get();
    });
    // To Do has three notes, two with "milk"; Date Book has two, one with "milk".
    m_todo = addModule(DESKTOP_CREATOR_TODO, "&To Do List\tF5",
                       {{"Buy milk", "Mon"}, {"Call the bank", "Tue"}, {"Milk the goats", "Wed"}});
    m_date =
        addModule(DESKTOP_CREATOR_DATE, "&Date Book\tF3", {{"Lunch", "12:00"}, {"Dairy: milk", "14:00"}});
  }

  HostComponent* addModule(DWORD creator, const char* menuText, std::vector<Note> notes) {
    auto* doc = new CNotesDoc;
    // MFC deletes an auto-delete document when its last view goes, so the view's destruction frees
    // it.
    doc->m_bAutoDelete = TRUE;
    doc->m_notes = std::move(notes);
    auto* view = new CNotesView;
    CCreateContext context;
    // The create context attaches the new view to this document.
    context.m_pCurrentDoc = doc;
    // Each module gets the command id after those of the modules already added.
    UINT id = DESKTOP_COMPONENT_COMMAND_BASE + static_cast<UINT>(m_host.componentCount());
    EXPECT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_BORDER, CRect(0, 0, 400, 300), &m_host, id, &context));
    // No frame sends the initial update here, so it is sent by hand.
    view->SendMessage(WM_INITIALUPDATE);
    return m_host.addFakeComponent(view, creator, menuText);
  }
  static CNotesView* viewOf(const HostComponent* component) {
    // The cast holds because addModule makes every component view a CNotesView.
    return static_cast<CNotesView*>(component->view);
  }

  TestHost m_host;
  // One finder per view, owned here.
  std::map<CTuvoUICompView*, std::unique_ptr<CompViewFinder>> m_finders;
  HostComponent* m_todo = nullptr;
  HostComponent* m_date = nullptr;
};

TEST_F(CompViewTest, TheFindRunsInTheActiveModuleFirstThenInTheOthersAndStartsAfreshEachTime) {
  // Date Book is active, so its hit comes first.
  ASSERT_TRUE(m_host.activateComponent(m_date->slot));
  // Two rounds giving the same hits show that the second find does not resume where the first
  // ended.
  for (int round = 0; round < 2; ++round) {
    std::vector<FindHit> hits = m_host.findInModules("MILK");
    ASSERT_EQ(hits.size(), 3u) << "round " << round;
    EXPECT_EQ(hits[0].slot, m_date->slot);
    EXPECT_EQ(hits[0].itemId, 1);
    EXPECT_STREQ(hits[0].first, "Dairy: milk");
    EXPECT_STREQ(hits[0].second, "14:00");
    EXPECT_EQ(hits[1].slot, m_todo->slot);
    EXPECT_EQ(hits[1].itemId, 0);
    EXPECT_EQ(hits[2].slot, m_todo->slot);
    EXPECT_EQ(hits[2].itemId, 2);
    EXPECT_STREQ(hits[2].second, "Wed");
  }
  // One reset per find.
  EXPECT_EQ(viewOf(m_todo)->m_resets, 2);
  EXPECT_STREQ(viewOf(m_todo)->m_strFindText, "MILK");
  // Match case is passed on to the module's search.
  EXPECT_TRUE(m_host.findInModules("MILK", 0, 1).empty());
  EXPECT_EQ(m_host.findInModules("Milk", 0, 1).size(), 1u);
}

TEST_F(CompViewTest, GoingToAHitShowsItNowInTheActiveViewAndOnActivationInAnother) {
  ASSERT_TRUE(m_host.activateComponent(m_date->slot));
  // The active view shows the item at once.
  ASSERT_TRUE(m_host.goToItem(m_date->slot, 1, "Dairy: milk"));
  EXPECT_EQ(viewOf(m_date)->m_shown, std::vector<LONG>{1});
  EXPECT_EQ(viewOf(m_date)->GetGotoItem(), -1);

  // The To Do view is inactive, so it only stores the item and its text.
  ASSERT_TRUE(m_host.goToItem(m_todo->slot, 2, "Milk the goats"));
  EXPECT_TRUE(viewOf(m_todo)->m_shown.empty());
  EXPECT_EQ(viewOf(m_todo)->GetGotoItem(), 2);
  EXPECT_STREQ(viewOf(m_todo)->GetGotoText(), "Milk the goats");
  pumpMessages();  // the component command activates the To Do view
  EXPECT_EQ(m_host.activeComponent(), m_todo);
  // Activation showed the stored item and then cleared it.
  EXPECT_EQ(viewOf(m_todo)->m_shown, std::vector<LONG>{2});
  EXPECT_EQ(viewOf(m_todo)->GetGotoItem(), -1);
}

// The host's menu as text: one line per item, pop-ups indented.
std::string describe(HMENU menu, const std::string& indent = "") {
  std::string out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[128] = {};
    ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) {
      out += indent + "---\n";
    } else if (HMENU sub = ::GetSubMenu(menu, i)) {
      out += indent + text + "\n" + describe(sub, indent + "  ");
    } else {
      out += indent + text + " #" + std::to_string(::GetMenuItemID(menu, i)) + "\n";
    }
  }
  return out;
}

// The module's menu: File, Edit, View and Tools pop-ups, the Edit one with a pop-up of its own.
HMENU makeModuleMenu() {
  // The pop-ups at positions 0 to 3 are File, Edit, View and Tools, the indexes GetSubMenu takes
  // below.
  HMENU bar = ::CreateMenu();
  HMENU file = ::CreatePopupMenu(), edit = ::CreatePopupMenu(), view = ::CreatePopupMenu(),
        tools = ::CreatePopupMenu(), mark = ::CreatePopupMenu();
  ::AppendMenu(file, MF_STRING, 9152, "&Import...");
  ::AppendMenu(file, MF_STRING, 9153, "&Export...");
  ::AppendMenu(mark, MF_STRING, 9160, "&Done");
  ::AppendMenu(mark, MF_STRING, 9161, "&Open");
  ::AppendMenu(edit, MF_STRING, 32923, "&New To Do");
  ::AppendMenu(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(mark), "&Mark");
  ::AppendMenu(view, MF_STRING, 9170, "Show &Details");
  ::AppendMenu(tools, MF_STRING, 9180, "&Purge...");
  ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
  ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "Edit");
  ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "View");
  ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), "Tools");
  return bar;
}

TEST_F(CompViewTest, ModuleMenuItemsEnterTheHostsMenusAfterTheirLocatorsAndLeaveThemAsTheyWere) {
  CNotesView* view = viewOf(m_todo);
  HMENU hostMenu = ::GetMenu(m_host.m_hWnd);
  const std::string before = describe(hostMenu);
  // The host's pop-up found by its locator.
  auto popup = [&](DWORD locator) {
    const int position = m_host.menuPosition(locator);
    EXPECT_GE(position, 0);
    return CMenu::FromHandle(::GetSubMenu(hostMenu, position));
  };
  // The position just after the locator item, where the module's items go.
  auto after = [&](DWORD popupLocator, DWORD itemLocator) {
    const int position = m_host.menuItemPosition(popupLocator, itemLocator);
    EXPECT_GE(position, 0);
    return position + 1;
  };
  CMenu* file = popup(MENU_LOCATOR_FILE);
  CMenu* edit = popup(MENU_LOCATOR_EDIT);
  CMenu* viewMenu = popup(MENU_LOCATOR_VIEW);
  CMenu* tools = popup(MENU_LOCATOR_TOOLS);
  const int filePos = after(MENU_LOCATOR_FILE, MENU_LOCATOR_FILE_SEPARATOR_AFTER_REVERT);
  const int editPos = after(MENU_LOCATOR_EDIT, MENU_LOCATOR_EDIT_SEPARATOR_AFTER_SELECT_ALL);
  const int toolsPos = after(MENU_LOCATOR_TOOLS, MENU_LOCATOR_TOOLS_SEPARATOR_AFTER_USERS);

  {
    CMenu module;
    module.Attach(makeModuleMenu());
    // With TRUE a separator follows the inserted items; Edit is inserted with FALSE and gets none.
    ASSERT_TRUE(view->InsertComponentMenuItems(file, filePos, module.GetSubMenu(0), TRUE));
    ASSERT_TRUE(view->InsertComponentMenuItems(edit, editPos, module.GetSubMenu(1), FALSE));
    ASSERT_TRUE(view->AppendComponentMenuItems(viewMenu, module.GetSubMenu(2), TRUE));
    ASSERT_TRUE(view->InsertComponentMenuItems(tools, toolsPos, module.GetSubMenu(3), TRUE));
    module.DestroyMenu();  // the host's copies outlive the module's menu
  }
  // After the host's own separator the module's separator follows its items: never two in a row.
  EXPECT_EQ(file->GetMenuItemID(filePos), 9152u);
  EXPECT_EQ(file->GetMenuItemID(filePos + 1), 9153u);
  EXPECT_TRUE(::GetMenuState(file->GetSafeHmenu(), static_cast<UINT>(filePos + 2), MF_BYPOSITION) &
              MF_SEPARATOR);
  EXPECT_EQ(edit->GetMenuItemID(editPos), 32923u);
  // Edit's second module item is the Mark pop-up, copied with its own items.
  CMenu* mark = edit->GetSubMenu(editPos + 1);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetMenuItemID(1), 9161u);
  // Appended items end the View menu.
  EXPECT_EQ(viewMenu->GetMenuItemID(static_cast<int>(viewMenu->GetMenuItemCount()) - 1), 9170u);
  EXPECT_EQ(tools->GetMenuItemID(toolsPos), 9180u);

  // A Send To pop-up the view put after its Edit items, behind a separator.
  CMenu sendTo;
  sendTo.CreatePopupMenu();
  sendTo.AppendMenu(MF_STRING, COMPVIEW_SENDTO_FIRST, "Mail recipient");
  edit->InsertMenu(static_cast<UINT>(editPos + 2), MF_BYPOSITION | MF_SEPARATOR);
  edit->InsertMenu(static_cast<UINT>(editPos + 3), MF_BYPOSITION | MF_POPUP,
                   reinterpret_cast<UINT_PTR>(sendTo.Detach()), "Se&nd To");

  // Removal in the order the modules use.
  CMenu module;
  module.Attach(makeModuleMenu());
  EXPECT_TRUE(view->RemoveSendToMenu(edit));
  // The first call took the Send To pop-up, so the second finds none.
  EXPECT_FALSE(view->RemoveSendToMenu(edit));
  EXPECT_TRUE(view->RemoveComponentMenuItems(edit, editPos,
                                             static_cast<int>(module.GetSubMenu(1)->GetMenuItemCount())));
  // With Send To and the two Edit items gone, the separator put before Send To sits at editPos and
  // is removed here.
  EXPECT_TRUE(view->RemoveComponentMenuSeparator(edit, editPos));
  EXPECT_FALSE(view->RemoveComponentMenuSeparator(edit, editPos));  // an ordinary item stays
  // One more than the module's File items, for the separator the insert added.
  EXPECT_TRUE(view->RemoveComponentMenuItems(file, filePos,
                                             static_cast<int>(module.GetSubMenu(0)->GetMenuItemCount()) + 1));
  // Removes the items matching the module's View pop-up; the next call takes the one other entry
  // the append added.
  EXPECT_TRUE(view->RemoveComponentMenuItems(viewMenu, module.GetSubMenu(2)));
  EXPECT_TRUE(view->RemoveComponentMenuItems(viewMenu, -1, 1));
  EXPECT_TRUE(view->RemoveComponentMenuItems(tools, toolsPos,
                                             static_cast<int>(module.GetSubMenu(3)->GetMenuItemCount()) + 1));
  EXPECT_EQ(describe(hostMenu), before);
  // Counts beyond the menu remove nothing.
  EXPECT_FALSE(view->RemoveComponentMenuItems(tools, toolsPos, 100));
  EXPECT_EQ(describe(hostMenu), before);
}

TEST_F(CompViewTest, PaneStateQuestionsAnswerTakeOverOnceActivatedUntilTheViewResetsThem) {
  CNotesView* view = viewOf(m_date);
  LONG answer = -5;
  // Before activation the question answers 0, both as the result and through the block LPARAM
  // points to.
  EXPECT_EQ(view->SendMessage(WM_COMPVIEW_QUERY_LIST_PANE_STATE, 0, reinterpret_cast<LPARAM>(&answer)), 0);
  EXPECT_EQ(answer, 0);
  // Activation turns both answers to 1.
  ASSERT_TRUE(m_host.activateComponent(m_date->slot));
  EXPECT_EQ(view->SendMessage(WM_COMPVIEW_QUERY_CARD_PANE_STATE, 0, reinterpret_cast<LPARAM>(&answer)), 1);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(view->SendMessage(WM_COMPVIEW_QUERY_LIST_PANE_STATE, 0, reinterpret_cast<LPARAM>(&answer)), 1);
  // The day pane's sequence: ask, then reset the list state.
  view->SendMessage(WM_COMPVIEW_LIST_PANE_STATE, 0, 0);
  // The list reset makes that answer 0 again, while the card state stays 1.
  EXPECT_EQ(view->SendMessage(WM_COMPVIEW_QUERY_LIST_PANE_STATE, 0, reinterpret_cast<LPARAM>(&answer)), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(view->SendMessage(WM_COMPVIEW_QUERY_CARD_PANE_STATE, 0, 0), 1);  // no answer block: result only
  // The card state has its own reset.
  view->SendMessage(WM_COMPVIEW_CARD_PANE_STATE, 0, 0);
  EXPECT_EQ(view->SendMessage(WM_COMPVIEW_QUERY_CARD_PANE_STATE, 0, 0), 0);
}

TEST_F(CompViewTest, TimerSevenReportsAChangeOfThemeOnceAndSystemColourMessagesAtOnce) {
  CNotesView* view = viewOf(m_todo);
  ASSERT_TRUE(m_host.activateComponent(m_todo->slot));
  // With no theme change the timer reports nothing.
  view->SendMessage(WM_TIMER, COMPVIEW_TIMER_ID);
  EXPECT_EQ(view->m_parameterChanges, 0);
  skarn::tuvoui::Theme::instance().reset();  // a new theme generation
  view->SendMessage(WM_TIMER, COMPVIEW_TIMER_ID);
  view->SendMessage(WM_TIMER, COMPVIEW_TIMER_ID);
  // Two ticks after one change report it once.
  EXPECT_EQ(view->m_parameterChanges, 1);
  view->SendMessage(WM_SYSCOLORCHANGE);
  // WM_SYSCOLORCHANGE reports at once, without waiting for the timer.
  EXPECT_EQ(view->m_parameterChanges, 2);
}

TEST_F(CompViewTest, ButtonWidthFitsTheWiderTextWithoutItsMnemonic) {
  CNotesView* view = viewOf(m_todo);
  CButton button;
  ASSERT_TRUE(button.Create("Sh&ow Details", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 40, 20), view, 1095));
  // The width fits the wider of the two texts.
  int both = view->GetButtonDimensionsAdjustedForText(&button, "Hide Det&ails", "Sh&ow Details");
  int shortOne = view->GetButtonDimensionsAdjustedForText(&button, "Hide", "Show");
  EXPECT_GT(both, shortOne);
  // Ampersands do not count toward the width.
  EXPECT_EQ(both, view->GetButtonDimensionsAdjustedForText(&button, "Hide Details", "Show Details"));
}

TEST_F(CompViewTest, AScreenshotOfTheActiveModuleView) {
  ASSERT_TRUE(m_host.activateComponent(m_todo->slot));
  // The active view is rendered to a PNG under the test output folder, which must not be empty.
  std::filesystem::path png = skarn::testing::TestOutputPath("tuvoui", "tuvoui-compview.png");
  ASSERT_TRUE(m_host.renderToPng(png.string()));
  EXPECT_GT(std::filesystem::file_size(png), 0u);
}

}  // namespace
