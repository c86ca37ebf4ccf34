/*
 * Exercises message maps and command routing on CWnd subclasses. The cases are a derived map
 * overriding a base command, command ranges, ON_MESSAGE and registered messages, and update
 * handlers that gray, check and relabel menu items and buttons. Control notifications reflected
 * back to the control, self-deleting windows, subclassing and messages sent to descendants are
 * covered too. Handlers record their calls in g_calls, which the tests clear before the calls they
 * compare. CRoutingPane asks a CNotes target before its own maps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"

namespace {

// The range is inclusive, so both 200 and 210 reach OnRange while 211 does not.
constexpr UINT ID_SHARED = 100, ID_DERIVED_ONLY = 101, ID_RANGE_FIRST = 200, ID_RANGE_LAST = 210;
constexpr UINT WM_PRIVATE = WM_APP + 7;
// Registered message numbers are only known at run time, which is why WM_REGISTERED is a const
// variable used with ON_REGISTERED_MESSAGE and not a constexpr.
const UINT WM_REGISTERED = RegisterWindowMessage("SkarnFrameworkTest");

std::vector<std::string> g_calls;

class CBasePane : public CWnd {
 public:
  CSize m_size;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    // Logging whether m_hWnd is already set shows the object is attached to its handle before
    // OnCreate runs.
    g_calls.push_back(std::string("create ") + (m_hWnd ? "attached" : "detached"));
    return CWnd::OnCreate(cs);
  }
  // Stores the new client size so a test can compare it with GetClientRect.
  afx_msg void OnSize(UINT, int cx, int cy) { m_size = CSize(cx, cy); }
  afx_msg void OnShared() { g_calls.push_back("base shared"); }
  afx_msg void OnRange(UINT id) { g_calls.push_back("base range " + std::to_string(id)); }
  // The result is the sum of the parameters: sending (3, 4) returns 7.
  afx_msg LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBasePane, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_COMMAND(ID_SHARED, OnShared)
ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
ON_MESSAGE(WM_PRIVATE, OnPrivate)
END_MESSAGE_MAP()

class CDerivedPane : public CBasePane {
 protected:
  // Has the same ID as the base entry; the derived map is searched first, so only this one runs
  // for ID_SHARED.
  afx_msg void OnShared() { g_calls.push_back("derived shared"); }
  afx_msg void OnDerivedOnly() { g_calls.push_back("derived only"); }
  // Doubles wParam: sending 21 returns 42.
  afx_msg LRESULT OnRegistered(WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); }
  // When this disables the item, a WM_COMMAND for ID_DERIVED_ONLY does not reach OnDerivedOnly, as
  // the disabled-command test shows.
  afx_msg void OnUpdateDerivedOnly(CCmdUI* ui) { ui->Enable(m_enabled); }

 public:
  // Read by the update handler each time a command is checked, so tests can switch it between
  // calls.
  BOOL m_enabled = TRUE;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedPane, CBasePane)
ON_COMMAND(ID_SHARED, OnShared)
ON_COMMAND(ID_DERIVED_ONLY, OnDerivedOnly)
ON_UPDATE_COMMAND_UI(ID_DERIVED_ONLY, OnUpdateDerivedOnly)
ON_REGISTERED_MESSAGE(WM_REGISTERED, OnRegistered)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    ASSERT_TRUE(m_pane.CreateEx(0, nullptr, "pane", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  }
  // A zero high word in wParam marks the message as a menu command for the given ID.
  void command(UINT id) { m_pane.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  CDerivedPane m_pane;
};

TEST_F(MessageMapTest, TheObjectIsAttachedBeforeItsCreateHandlerRuns) {
  ASSERT_EQ(g_calls, std::vector<std::string>{"create attached"});
  EXPECT_EQ(CWnd::FromHandlePermanent(m_pane.m_hWnd), &m_pane);
  m_pane.MoveWindow(0, 0, 300, 150);
  CRect client;
  m_pane.GetClientRect(&client);
  // OnSize gets the client size, not the window size, so it matches GetClientRect after the move.
  EXPECT_EQ(m_pane.m_size, client.Size());
}

TEST_F(MessageMapTest, CommandsFindTheMostDerivedHandlerThenTheBaseClasses) {
  g_calls.clear();
  command(ID_SHARED);
  command(ID_DERIVED_ONLY);
  command(ID_RANGE_FIRST);
  command(ID_RANGE_LAST);
  command(ID_RANGE_LAST + 1);  // nobody's
  // ID 211, outside the range and with no other entry, adds nothing, and the base entry for
  // ID_SHARED never runs.
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"derived shared", "derived only", "base range 200", "base range 210"}));
}

TEST_F(MessageMapTest, MessagesByNumberAndRegisteredMessagesReachTheirHandlers) {
  EXPECT_EQ(m_pane.SendMessage(WM_PRIVATE, 3, 4), 7);
  // Any message without an entry, such as WM_SETTEXT below, goes on to default window processing.
  EXPECT_EQ(m_pane.SendMessage(WM_REGISTERED, 21), 42);
  // Unhandled messages go on to the window's default processing.
  m_pane.SetWindowText("changed");
  CString text;
  m_pane.GetWindowText(text);
  EXPECT_STREQ(text, "changed");
}

TEST_F(MessageMapTest, AMenuCommandDisabledByItsUpdateHandlerDoesNothing) {
  m_pane.m_enabled = FALSE;
  g_calls.clear();
  command(ID_DERIVED_ONLY);
  EXPECT_TRUE(g_calls.empty());
  m_pane.m_enabled = TRUE;
  command(ID_DERIVED_ONLY);
  EXPECT_EQ(g_calls, std::vector<std::string>{"derived only"});
}

// A target standing for a document: the window offers commands to it first, as frames route
// commands to their active view and document.
class CNotes : public CCmdTarget {
 public:
  // Drives the enable and check state set by the update handler.
  BOOL m_canDelete = FALSE;
  // Becomes the menu or button text on each update.
  CString m_label = "Delete";

 protected:
  afx_msg void OnDelete() { g_calls.push_back("notes delete"); }
  afx_msg void OnUpdateDelete(CCmdUI* ui) {
    ui->Enable(m_canDelete);
    // Checks the item exactly when it is enabled.
    ui->SetCheck(m_canDelete ? 1 : 0);
    ui->SetText(m_label);
  }
  DECLARE_MESSAGE_MAP()
};

constexpr UINT ID_DELETE = 300, ID_UNHANDLED = 301;

BEGIN_MESSAGE_MAP(CNotes, CCmdTarget)
ON_COMMAND(ID_DELETE, OnDelete)
ON_UPDATE_COMMAND_UI(ID_DELETE, OnUpdateDelete)
END_MESSAGE_MAP()

class CRoutingPane : public CDerivedPane {
 public:
  CNotes* m_notes = nullptr;
  // The notes target is offered each command and update first; only if it declines do the pane's
  // own maps, and then the base maps, get it.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (m_notes && m_notes->OnCmdMsg(id, code, extra, info)) return TRUE;
    return CDerivedPane::OnCmdMsg(id, code, extra, info);
  }
};

TEST(CommandRoutingTest, UpdateHandlersSetMenuItemsAndCommandsReachTheTarget) {
  g_calls.clear();
  CNotes notes;
  CRoutingPane pane;
  pane.m_notes = &notes;
  ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));

  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, ID_DELETE, "Delete");
  menu.AppendMenu(MF_STRING, ID_UNHANDLED, "Nothing");
  // Builds a CCmdUI for the menu item at the given index and runs it through the pane's routing.
  // The TRUE grays items for which no update handler answers, which is why ID_UNHANDLED comes out
  // gray.
  auto update = [&](UINT index) {
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nIndex = index;
    ui.m_nID = menu.GetMenuItemID(static_cast<int>(index));
    ui.DoUpdate(&pane, TRUE);
  };
  update(0);
  update(1);
  EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);  // no handler at all

  notes.m_canDelete = TRUE;
  notes.m_label = "Delete Note";
  update(0);
  EXPECT_FALSE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
  CString label;
  menu.GetMenuString(0, label, MF_BYPOSITION);
  EXPECT_STREQ(label, "Delete Note");

  // The command is routed to the notes target, whose handler logs it.
  pane.SendMessage(WM_COMMAND, ID_DELETE, 0);
  EXPECT_EQ(g_calls.back(), "notes delete");
}

TEST(CommandRoutingTest, UpdateHandlersEnableCheckAndLabelButtons) {
  CNotes notes;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  CButton box;
  ASSERT_TRUE(box.Create("x", BS_AUTOCHECKBOX | WS_VISIBLE, CRect(0, 0, 80, 20), &parent, ID_DELETE));
  notes.m_canDelete = TRUE;
  notes.m_label = "Remove";
  // Runs the notes target's update handler for each child control whose ID has one; the TRUE
  // disables controls with no handler.
  parent.UpdateDialogControls(&notes, TRUE);
  EXPECT_TRUE(box.IsWindowEnabled());
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
  CString text;
  box.GetWindowText(text);
  EXPECT_STREQ(text, "Remove");
  notes.m_canDelete = FALSE;
  parent.UpdateDialogControls(&notes, TRUE);
  EXPECT_FALSE(box.IsWindowEnabled());
  // Disabling with m_canDelete also clears the check, since the handler sets both from the same
  // flag.
  EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
}

// Reflection: a control class handling its own notifications.
class CSelfClickButton : public CButton {
 public:
  int m_clicks = 0;
  LRESULT m_notifyResult = 0;

 protected:
  // With ON_CONTROL_REFLECT the button handles its own BN_CLICKED, and the parent's ON_BN_CLICKED
  // entry for it does not run.
  afx_msg void OnClicked() { ++m_clicks; }
  // The value stored here becomes the return value of the WM_NOTIFY the parent received, 77 in the
  // test.
  afx_msg void OnCustom(NMHDR*, LRESULT* result) { *result = 77; }
  DECLARE_MESSAGE_MAP()
};

constexpr UINT kCustomCode = 0x1234;
constexpr int ID_REFLECTING = 400, ID_PLAIN = 401;

BEGIN_MESSAGE_MAP(CSelfClickButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
ON_NOTIFY_REFLECT(kCustomCode, OnCustom)
END_MESSAGE_MAP()

class CHost : public CWnd {
 public:
  std::vector<int> m_clicked;
  int m_notified = 0;

 protected:
  // Not reached in the test, because the reflecting button consumes its own click.
  afx_msg void OnReflectingClicked() { m_clicked.push_back(ID_REFLECTING); }
  afx_msg void OnPlainClicked() { m_clicked.push_back(ID_PLAIN); }
  // Records which control sent the notification and answers 5.
  afx_msg void OnPlainNotify(NMHDR* header, LRESULT* result) {
    m_notified = static_cast<int>(header->idFrom);
    *result = 5;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHost, CWnd)
ON_BN_CLICKED(ID_REFLECTING, OnReflectingClicked)
ON_BN_CLICKED(ID_PLAIN, OnPlainClicked)
ON_NOTIFY(kCustomCode, ID_PLAIN, OnPlainNotify)
END_MESSAGE_MAP()

TEST(ReflectionTest, AControlHandlesItsOwnNotificationsBeforeItsParent) {
  CHost host;
  ASSERT_TRUE(
      host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CSelfClickButton reflecting;
  CButton plain;
  ASSERT_TRUE(reflecting.Create("r", BS_PUSHBUTTON | WS_VISIBLE, CRect(0, 0, 50, 20), &host, ID_REFLECTING));
  ASSERT_TRUE(plain.Create("p", BS_PUSHBUTTON | WS_VISIBLE, CRect(60, 0, 110, 20), &host, ID_PLAIN));

  reflecting.SendMessage(BM_CLICK);
  plain.SendMessage(BM_CLICK);
  EXPECT_EQ(reflecting.m_clicks, 1);
  // Only the plain button's click reaches the host; the reflected one stopped at the button.
  EXPECT_EQ(host.m_clicked, std::vector<int>{ID_PLAIN});

  NMHDR fromReflecting{reflecting.m_hWnd, ID_REFLECTING, kCustomCode};
  NMHDR fromPlain{plain.m_hWnd, ID_PLAIN, kCustomCode};
  // The host's WM_NOTIFY from the reflecting button is answered by the button's reflected handler
  // with 77.
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, ID_REFLECTING, reinterpret_cast<LPARAM>(&fromReflecting)), 77);
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, ID_PLAIN, reinterpret_cast<LPARAM>(&fromPlain)), 5);
  EXPECT_EQ(host.m_notified, ID_PLAIN);
}

// Objects that end with their window.
class CSelfDeleting : public CWnd {
 public:
  // Holds a caller's flag by reference so the test can see the destructor ran after the object is
  // gone.
  explicit CSelfDeleting(bool& deleted) : m_deleted(deleted) {}
  ~CSelfDeleting() override { m_deleted = true; }

 protected:
  // Runs after the window's last message, so the object deletes itself only once its handle is
  // destroyed; it must therefore be allocated with new.
  void PostNcDestroy() override { delete this; }
  bool& m_deleted;
};

TEST(WindowLifetimeTest, PostNcDestroyRunsAfterTheWindowIsGone) {
  bool deleted = false;
  auto* wnd = new CSelfDeleting(deleted);
  ASSERT_TRUE(wnd->CreateEx(0, nullptr, "temp", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
  HWND h = wnd->m_hWnd;
  ::DestroyWindow(h);
  EXPECT_TRUE(deleted);
  // Once destroyed, the handle is no longer mapped to any permanent object.
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST(WindowLifetimeTest, SubclassedControlsKeepTheirOwnBehaviourAndDetachWhenDestroyed) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  HWND raw = ::CreateWindowEx(0, "EDIT", "start", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.m_hWnd,
                              reinterpret_cast<HMENU>(5), nullptr, nullptr);
  CEdit edit;
  // Attaches the edit object to the existing child with ID 5 without creating a new window.
  ASSERT_TRUE(edit.SubclassDlgItem(5, &parent));
  EXPECT_EQ(edit.m_hWnd, raw);
  edit.SetWindowText("typed");
  edit.SetSel(0, 2);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
  // The subclassed handle now maps back to the edit object.
  EXPECT_EQ(CWnd::FromHandle(raw), &edit);
  parent.DestroyWindow();
  // Destroying the parent destroys the child too, and the object is left detached with a null
  // handle.
  EXPECT_EQ(edit.m_hWnd, nullptr);
}

class CCounter : public CWnd {
 public:
  int m_count = 0;

 protected:
  // Counts deliveries and returns the new count.
  afx_msg LRESULT OnPrivate(WPARAM, LPARAM) { return ++m_count; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCounter, CWnd)
ON_MESSAGE(WM_PRIVATE, OnPrivate)
END_MESSAGE_MAP()

TEST(WindowLifetimeTest, MessagesToDescendantsReachEveryLevel) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  CCounter child, grandChild;
  ASSERT_TRUE(child.Create(nullptr, "c", WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1));
  ASSERT_TRUE(grandChild.Create(nullptr, "g", WS_VISIBLE, CRect(0, 0, 20, 20), &child, 2));
  // The default is deep, so both the child and the grandchild get the message once.
  top.SendMessageToDescendants(WM_PRIVATE);
  EXPECT_EQ(child.m_count, 1);
  EXPECT_EQ(grandChild.m_count, 1);
  // With FALSE only direct children are reached: the child counts 2 while the grandchild stays at
  // 1.
  top.SendMessageToDescendants(WM_PRIVATE, 0, 0, FALSE);
  EXPECT_EQ(child.m_count, 2);
  EXPECT_EQ(grandChild.m_count, 1);
}

}  // namespace
