// Find across modules over fake module views: the search order (the shown component first, then
// the other modules, then the extensions when asked), the hit list and its picture, the Enter
// key, the no-hit message, the remembered settings and the modal-activity count.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "deskapp/CComponentManager.h"
#include "deskapp/CDesktopFindDlg.h"
#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/Profile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;

// One row of a fake module. The first text is searched and becomes the hit's first text; the
// second text is copied to the hit as it is.
struct Item {
  const char* first;
  const char* second;
};

// A module view with a fixed list of items; it finds the items whose first text holds the search.
class CFakeModuleDoc : public CTuvoUICompDoc {};

class CFakeModuleView : public CTuvoUICompView {
 public:
  CFakeModuleView() : CTuvoUICompView(IDD_COMPONENT_BAR) {}
  // Resumes from m_lHostFindIndex, which keeps its value between calls, and returns one hit per
  // call. The item id is 100 plus the index, so the third to-do item gives 102. Without matchCase
  // both sides are lowercased. When no item is left it returns FALSE, and the index stays at the
  // end. The last flag is ignored.
  BOOL FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL) override {
    CString wanted = text;
    if (!matchCase) wanted.MakeLower();
    for (; m_lHostFindIndex < static_cast<LONG>(m_items.size()); ++m_lHostFindIndex) {
      CString seen = m_items[static_cast<size_t>(m_lHostFindIndex)].first;
      if (!matchCase) seen.MakeLower();
      if (seen.Find(wanted) < 0) continue;
      hit->m_lItemId = 100 + m_lHostFindIndex;
      hit->m_strFirst = m_items[static_cast<size_t>(m_lHostFindIndex)].first;
      hit->m_strSecond = m_items[static_cast<size_t>(m_lHostFindIndex)].second;
      // Steps past the hit, so the next call continues after it instead of returning it again.
      ++m_lHostFindIndex;
      return TRUE;
    }
    return FALSE;
  }
  std::vector<Item> m_items;
};

// A component that loads nothing and has no pictures. It reports its stored menu text and the view
// it was built with.
class CFakeComponent : public CComponent {
 public:
  CFakeComponent(CComponentManager* manager, int kind, const char* menuText, DWORD creator, int slot,
                 CView* view)
      : CComponent(manager, kind, menuText, creator, slot), m_menuText(menuText), m_pView(view) {}
  void Load() override {}
  void Unload() override {}
  BOOL LoadBitmaps(std::array<CBitmap, 4>&) override { return FALSE; }
  BOOL GetBarText(CString* out) override { return *out = m_strName, TRUE; }
  BOOL GetMenuText(CString* out) override { return *out = m_menuText, TRUE; }
  CView* GetView() override { return m_pView; }

 private:
  CString m_menuText;
  CView* m_pView;
};

// The frame the views live in; it counts the modal activities the Find dialog reports.
class BusyFrame : public CFrameWnd {
 public:
  // The frame is created at construction as a visible 640x480 window. The destructor destroys the
  // window only if it still exists.
  BusyFrame() { Create(nullptr, "Desktop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)); }
  ~BusyFrame() override {
    if (m_hWnd) DestroyWindow();
  }
  int modalCount = 0;

 protected:
  // A nonzero wParam counts one modal activity up and zero counts one down. The tests expect 1
  // while the dialog is open and 0 after it closes.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESKTOP_BUSY) {
      modalCount += wParam ? 1 : -1;
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
  // Empty, so that MFC's default PostNcDestroy does not delete a frame that is a member of the
  // fixture.
  void PostNcDestroy() override {}
};

class FindDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three components in slots 0, 1 and 2: the Date Book and To Do modules, then the Notes
    // extension. "milk" matches Date item 101, To Do items 100 and 102, and Notes item 100.
    m_date = AddModule(COMPONENT_KIND_MODULE, "&Date Book\tF2", 0x64617465,
                       {{"Lunch with Ann", "12:00"}, {"Buy milk for the office", "Mon 9:00"}});
    m_todo = AddModule(COMPONENT_KIND_MODULE, "&To Do List\tF3", 0x746F646F,
                       {{"Buy milk", "Due Mon"}, {"Call the bank", ""}, {"Milk the goats", "Due Wed"}});
    m_notes =
        AddModule(COMPONENT_KIND_EXTENSION, "&Notes (Extension)\tF4", 0x6E6F7465, {{"Milk prices", "Notes"}});
  }
  void TearDown() override { skarn::DialogScript::clear(); }

  // The slot is the number of components added so far, and it also sets the view's control id,
  // DESKTOP_COMPONENT_COMMAND_BASE + 1 + slot. The document is marked to delete itself.
  CComponent* AddModule(int kind, const char* menuText, DWORD creator, std::vector<Item> items) {
    auto* doc = new CFakeModuleDoc;
    doc->m_bAutoDelete = TRUE;
    auto* view = new CFakeModuleView;
    view->m_items = std::move(items);
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    const int slot = m_components.GetCount(COMPONENT_KIND_ALL);
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 300, 200), &m_frame,
                             DESKTOP_COMPONENT_COMMAND_BASE + 1 + static_cast<UINT>(slot), &context));
    auto* component = new CFakeComponent(&m_components, kind, menuText, creator, slot, view);
    EXPECT_TRUE(m_components.AddComponent(component));
    return component;
  }

  // Runs the dialog; `act` drives it (and ends it, or Cancel is pressed after it).
  INT_PTR Run(CDesktopFindDlg& dialog, std::function<void(CDesktopFindDlg&)> act, int button = IDCANCEL) {
    // The script answers the dialog titled "Find" by running act, then presses button. The tests
    // pass 0 where act closes the dialog itself through Go To.
    skarn::DialogScript::expect({"Find", [&](HWND) { act(dialog); }, button});
    return dialog.DoModal();
  }
  // The bring-up callback records the creator of each component it is asked for and answers with
  // m_bringUpWorks, so a test can make bringing up an extension fail.
  CDesktopFindDlg MakeDialog(CComponent* shown) {
    return CDesktopFindDlg(
        m_components, shown,
        [this](CComponent* c) {
          m_broughtUp.push_back(c->m_dwCreator);
          return m_bringUpWorks ? TRUE : FALSE;
        },
        &m_frame);
  }
  static void Type(CDesktopFindDlg& dialog, const char* text) { dialog.SetDlgItemText(IDC_FIND_TEXT, text); }
  static void Click(CDesktopFindDlg& dialog, UINT id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->GetSafeHwnd()));
  }
  // Each hit becomes "slot itemId first"; for example, the third to-do item reads "1 102 Milk the
  // goats".
  static std::vector<std::string> Hits(CDesktopFindDlg& dialog) {
    std::vector<std::string> hits;
    CFindResultList& list = dialog.GetResults();
    for (int i = 0; i < list.GetCount(); ++i) {
      const CGlobalFindInfo* hit = list.GetHit(i);
      hits.push_back(std::to_string(hit->m_nSlot) + " " + std::to_string(hit->m_lItemId) + " " +
                     hit->m_strFirst.GetString());
    }
    return hits;
  }
  static bool Enabled(CDesktopFindDlg& dialog, UINT id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }

  deskapp_test::DesktopResources m_resources;
  BusyFrame m_frame;
  CComponentManager m_components;
  CComponent* m_date = nullptr;
  CComponent* m_todo = nullptr;
  CComponent* m_notes = nullptr;
  std::vector<DWORD> m_broughtUp;
  bool m_bringUpWorks = true;
};

TEST_F(FindDialogTest, ShownComponentFirstThenModulesThenExtensionsAndGoToTheChosenHit) {
  // Clearing the remembered text makes the dialog open with an empty field, which is why Find
  // starts disabled.
  CDesktopFindDlg::s_strLastFindText.Empty();
  CDesktopFindDlg dialog = MakeDialog(m_todo);
  const INT_PTR result = Run(
      dialog,
      [&](CDesktopFindDlg& d) {
        EXPECT_EQ(m_frame.modalCount, 1) << "the open dialog counts as a modal activity";
        EXPECT_TRUE(d.IsCollapsed());
        EXPECT_FALSE(Enabled(d, IDC_FIND_BUTTON)) << "nothing to find yet";
        EXPECT_FALSE(Enabled(d, IDC_FIND_GO_TO));
        Type(d, "milk");
        EXPECT_TRUE(Enabled(d, IDC_FIND_BUTTON));
        Click(d, IDC_FIND_BUTTON);
        // The order is the shown To Do (slot 1) with 100 and 102, then the Date Book module (slot
        // 0) with 101, then the Notes extension (slot 2) with 100.
        EXPECT_EQ(Hits(d), (std::vector<std::string>{"1 100 Buy milk", "1 102 Milk the goats",
                                                     "0 101 Buy milk for the office", "2 100 Milk prices"}));
        CString count;
        d.GetDlgItemText(IDC_FIND_COUNT, count);
        EXPECT_STREQ(count, "4 Item(s) found");
        EXPECT_FALSE(d.IsCollapsed());
        EXPECT_EQ(d.GetResults().GetCurSel(), 0);
        EXPECT_TRUE(Enabled(d, IDC_FIND_GO_TO));
        EXPECT_EQ(LOWORD(d.GetDefID()), IDC_FIND_GO_TO);
        // Selects the third row, the Date Book hit, so Go To chooses it and the saved picture
        // shows that selection.
        d.GetResults().SetCurSel(2);
        d.UpdateWindow();
        const fs::path picture = skarn::testing::TestOutputFolder("deskapp") / "deskapp-find-dialog.png";
        fs::create_directories(picture.parent_path());
        EXPECT_TRUE(skarn::Headless::renderToPng(d.GetSafeHwnd(), picture.string()));
        Click(d, IDC_FIND_GO_TO);
      },
      0);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_chosen.m_nSlot, 0);
  EXPECT_EQ(dialog.m_chosen.m_lItemId, 101);
  EXPECT_STREQ(dialog.m_chosen.m_strFirst, "Buy milk for the office");
  // Only the extension had to be brought up; modules are searched without the callback.
  EXPECT_EQ(m_broughtUp, (std::vector<DWORD>{0x6E6F7465}));
  EXPECT_EQ(m_frame.modalCount, 0) << "the count falls when the dialog goes";
}

TEST_F(FindDialogTest, ExtensionsAreSearchedOnlyWhenAskedAndWhenTheyComeUp) {
  struct Case {
    BOOL searchExtensions;
    bool bringUpWorks;
    CComponent* shown;
    size_t hits;
    size_t broughtUp;
  } cases[] = {{FALSE, true, m_todo, 3, 0},
               {TRUE, false, m_todo, 3, 1},
               {TRUE, true, m_todo, 4, 1},
               {FALSE, true, m_notes, 3, 0},
               {TRUE, true, m_notes, 4, 0}};
  for (const Case& c : cases) {
    m_broughtUp.clear();
    m_bringUpWorks = c.bringUpWorks;
    CDesktopFindDlg dialog = MakeDialog(c.shown);
    std::vector<std::string> hits;
    Run(dialog, [&](CDesktopFindDlg& d) {
      d.CheckDlgButton(IDC_FIND_EXTENSIONS, c.searchExtensions);
      Type(d, "milk");
      Click(d, IDC_FIND_BUTTON);
      hits = Hits(d);
    });
    EXPECT_EQ(hits.size(), c.hits) << c.searchExtensions << c.bringUpWorks;
    EXPECT_EQ(m_broughtUp.size(), c.broughtUp)
        << "no extension is loaded unless asked, not even the shown one";
    if (c.shown == m_notes && c.searchExtensions) {
      EXPECT_EQ(hits.front(), "2 100 Milk prices") << "shown first";
    }
  }
}

TEST_F(FindDialogTest, NoHitsShowTheMessageAndKeepTheDialogSmallWhileTheSettingsAreRemembered) {
  CDesktopFindDlg dialog = MakeDialog(m_date);
  // Finding nothing raises the message box scripted next, inside this Find click. The dialog stays
  // collapsed, Go To stays disabled, and focus returns to the text field.
  skarn::DialogScript::expect({"Find",
                               [&](HWND) {
                                 Type(dialog, "zebra");
                                 dialog.CheckDlgButton(IDC_FIND_MATCH_CASE, TRUE);
                                 dialog.CheckDlgButton(IDC_FIND_EXTENSIONS, FALSE);
                                 Click(dialog, IDC_FIND_BUTTON);
                                 EXPECT_TRUE(dialog.IsCollapsed());
                                 EXPECT_FALSE(Enabled(dialog, IDC_FIND_GO_TO));
                                 EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(IDC_FIND_TEXT)->GetSafeHwnd());
                               },
                               IDCANCEL});
  // The message quotes the search text and is acknowledged with OK.
  skarn::DialogScript::expect({"No items containing \"zebra\" were found.", {}, IDOK});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_chosen.m_nSlot, -1) << "Cancel chooses nothing";
  EXPECT_STREQ(CDesktopFindDlg::s_strLastFindText, "zebra");
  // Each default argument differs from the value expected, so a pass means the dialog wrote the
  // setting.
  EXPECT_EQ(TUIGetProfileInt("Preferences", "MatchCase", 0), 1);
  EXPECT_EQ(TUIGetProfileInt("Preferences", "SearchExtensions", 1), 0);
  EXPECT_EQ(TUIGetProfileInt("Preferences", "MatchWholeWords", 1), 0);

  // The next dialog starts from them.
  CDesktopFindDlg again = MakeDialog(m_date);
  Run(again, [&](CDesktopFindDlg& d) {
    CString text;
    d.GetDlgItemText(IDC_FIND_TEXT, text);
    EXPECT_STREQ(text, "zebra");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_FIND_MATCH_CASE), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_FIND_EXTENSIONS), 0u);
  });
}

// Enter is the dialog's OK: Find while Find is the default button (nothing with an empty text),
// Go To while Go To is, else a beep.
TEST_F(FindDialogTest, TheEnterKeyFindsGoesToOrBeeps) {
  // Enter with an empty text does nothing. With text and Find as default, Enter finds 4 hits and
  // the dialog stays open. After a Find, Go To is the default, so Enter chooses the first hit and
  // closes with IDOK. With Cancel as the default, Enter beeps once and the dialog stays open.
  enum class Setup { emptyText, text, afterFind, afterFindListEmptied, otherDefault };
  struct Case {
    Setup setup;
    INT_PTR result;
    size_t hits;
    size_t beeps;
  } cases[] = {{Setup::emptyText, IDCANCEL, 0, 0},
               {Setup::text, IDCANCEL, 4, 0},
               {Setup::afterFind, IDOK, 4, 0},
               {Setup::otherDefault, IDCANCEL, 0, 1}};
  for (const Case& c : cases) {
    CDesktopFindDlg::s_strLastFindText.Empty();
    // Drains earlier beeps, so each case counts only its own.
    skarn::Headless::takeBeeps();
    CDesktopFindDlg dialog = MakeDialog(m_date);
    size_t hits = 0;
    const INT_PTR result = Run(
        dialog,
        [&](CDesktopFindDlg& d) {
          if (c.setup != Setup::emptyText && c.setup != Setup::otherDefault) Type(d, "milk");
          if (c.setup == Setup::afterFind) Click(d, IDC_FIND_BUTTON);
          if (c.setup == Setup::otherDefault) {
            d.SetDefID(IDCANCEL);
            d.GetDlgItem(IDC_FIND_TEXT)->SetFocus();
          }
          d.SendMessage(WM_COMMAND, IDOK);
          hits = static_cast<size_t>(d.GetResults().GetCount());
          // No Cancel follows here, because the button passed for this case is 0.
          if (c.result == IDOK) return;  // Go To closed the dialog
        },
        c.result == IDOK ? 0 : IDCANCEL);
    EXPECT_EQ(result, c.result) << static_cast<int>(c.setup);
    EXPECT_EQ(hits, c.hits) << static_cast<int>(c.setup);
    EXPECT_EQ(skarn::Headless::takeBeeps().size(), c.beeps) << static_cast<int>(c.setup);
    if (c.result == IDOK) {
      // Date Book is the shown module, so its item 101 is the first hit and is selected after the
      // search.
      EXPECT_EQ(dialog.m_chosen.m_lItemId, 101) << "the first hit, selected by the search";
    }
  }
}

}  // namespace
