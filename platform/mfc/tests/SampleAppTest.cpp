// A small application made only of the framework: a main frame with a toolbar and a status bar,
// a document and its view, an options property sheet and a modeless panel. It runs through
// AfxWinMain on the headless display; its idle time walks it through what a user would do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "testing/TestHome.h"

namespace {

constexpr UINT IDR_MAINFRAME = 500, IDD_GENERAL = 501, IDD_DISPLAY = 502, IDD_PANEL = 503;
constexpr UINT ID_NOTE_SAVE = 510, ID_NOTE_ADD = 511, ID_OPTIONS = 512, ID_PANEL = 513,
               ID_INDICATOR_COUNT = 514;
constexpr int IDC_NAME = 520, IDC_BIG = 521, IDC_PANEL_TEXT = 522;

// Builds a strip of images cells, each 16 by 15, with rows padded to a multiple of 4 bytes. For 3
// images the width is 48, a row takes (48 * 3 + 3) / 4 * 4 = 144 bytes, and the whole buffer is 54
// + 144 * 15 = 2214 bytes. Every byte after the first 54 stays 0xC0.
std::vector<unsigned char> bitmapStrip(int images) {
  const int width = 16 * images, height = 15, row = (width * 3 + 3) / 4 * 4, size = 54 + row * height;
  std::vector<unsigned char> b(static_cast<size_t>(size), 0xC0);
  // Stores value low byte first: put(2, 2214, 4) writes 0xA6, 0x08, 0, 0.
  auto put = [&](int at, int value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b[static_cast<size_t>(at + i)] = static_cast<unsigned char>(value >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, size, 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  // The loop zeroes bytes 30 to 53 before row * height, 2160 for three images, goes in at 34; in
  // the other order the zeroing would erase it.
  for (int at = 30; at < 54; at += 4) put(at, 0, 4);
  put(34, row * height, 4);
  return b;
}

const std::vector<unsigned char> kToolbarBitmap = bitmapStrip(3);
const WORD kToolbar[] = {1, 16, 15, 4, ID_NOTE_ADD, ID_NOTE_SAVE, 0, ID_OPTIONS};
const skarn::res::DialogItem kGeneralItems[] = {
    {"EDIT", "", IDC_NAME, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 7, 7, 100, 12}};
const skarn::res::Dialog kGeneral{WS_CHILD | WS_CAPTION | DS_SETFONT,
                                  0,
                                  0,
                                  0,
                                  150,
                                  60,
                                  "General",
                                  nullptr,
                                  0,
                                  8,
                                  "MS Shell Dlg",
                                  kGeneralItems};
const skarn::res::DialogItem kDisplayItems[] = {
    {"BUTTON", "Big text", IDC_BIG, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 7, 80, 10}};
const skarn::res::Dialog kDisplay{WS_CHILD | WS_CAPTION | DS_SETFONT,
                                  0,
                                  0,
                                  0,
                                  150,
                                  60,
                                  "Display",
                                  nullptr,
                                  0,
                                  8,
                                  "MS Shell Dlg",
                                  kDisplayItems};
const skarn::res::DialogItem kPanelItems[] = {
    {"STATIC", "", IDC_PANEL_TEXT, WS_VISIBLE, 0, 7, 7, 100, 10},
    {"BUTTON", "Close", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 24, 50, 14}};
const skarn::res::Dialog kPanel{WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
                                0,
                                0,
                                0,
                                120,
                                45,
                                "Notes panel",
                                nullptr,
                                0,
                                8,
                                "MS Shell Dlg",
                                kPanelItems};
// The text before a newline is the status-bar prompt, which the test reads in pane 0 after the
// menu selection. The count string is the pane's first text until OnUpdateCount replaces it.
const skarn::res::String kStrings[] = {
    {IDR_MAINFRAME, "Notes\nNotes\nNotes"}, {ID_NOTE_ADD, "Add a note\nAdd"},
    {ID_NOTE_SAVE, "Save the notes\nSave"}, {ID_OPTIONS, "Change the options\nOptions"},
    {ID_INDICATOR_COUNT, "000 notes"},
};
const skarn::res::Resource kResources[] = {
    {skarn::res::type::bitmap, IDR_MAINFRAME, kToolbarBitmap.data(), kToolbarBitmap.size()},
    skarn::res::resource(skarn::res::type::toolbar, IDR_MAINFRAME, kToolbar),
    skarn::res::resource(skarn::res::type::dialog, IDD_GENERAL, kGeneral),
    skarn::res::resource(skarn::res::type::dialog, IDD_DISPLAY, kDisplay),
    skarn::res::resource(skarn::res::type::dialog, IDD_PANEL, kPanel),
};
const skarn::res::Table kTable{kStrings, kResources};
SKARN_RESOURCES(kTable)

// What the run saw, checked after it ends.
struct Record {
  std::vector<std::string> events;
  // Each flag starts opposite to what the test expects, so a step that never ran fails its check
  // instead of passing by default.
  bool saveEnabledBefore = true, saveEnabledAfter = false;
  CString idlePane, countPane, promptPane;
  bool rendered = false;
};
Record g_record;

class CNotesDoc : public CDocument {
  DECLARE_DYNCREATE(CNotesDoc)

 public:
  std::vector<CString> m_notes;
  CString m_owner;

 protected:
  // The modified flag is what enables Save at the next command-UI update; hint 1 lets the view
  // tell this change from its initial update.
  afx_msg void OnNoteAdd() {
    m_notes.emplace_back("lunch with Ann");
    SetModifiedFlag();
    UpdateAllViews(nullptr, 1);
  }
  afx_msg void OnUpdateNoteSave(CCmdUI* ui) { ui->Enable(IsModified()); }
  // After one added note this yields "1 notes", the text expected in pane 1.
  afx_msg void OnUpdateCount(CCmdUI* ui) {
    char text[32];
    std::snprintf(text, sizeof text, "%zu notes", m_notes.size());
    ui->SetText(text);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNotesDoc, CDocument)
BEGIN_MESSAGE_MAP(CNotesDoc, CDocument)
ON_COMMAND(ID_NOTE_ADD, OnNoteAdd)
ON_UPDATE_COMMAND_UI(ID_NOTE_SAVE, OnUpdateNoteSave)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_COUNT, OnUpdateCount)
END_MESSAGE_MAP()

class CNotesView : public CView {
  DECLARE_DYNCREATE(CNotesView)

 public:
  void OnDraw(CDC* pDC) override {
    auto* doc = static_cast<CNotesDoc*>(GetDocument());
    int y = 4;
    for (const CString& note : doc->m_notes) {
      pDC->TextOut(4, y, note);
      y += 16;
    }
  }
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    // The framework's initial update passes hint 0, so only OnNoteAdd is logged, giving a single
    // "view updated".
    if (hint) g_record.events.push_back("view updated");
    CView::OnUpdate(sender, hint, object);
  }
};
IMPLEMENT_DYNCREATE(CNotesView, CView)

class CGeneralPage : public CPropertyPage {
 public:
  CGeneralPage() : CPropertyPage(IDD_GENERAL) {}
  CString m_name;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME, m_name); }
};

class CDisplayPage : public CPropertyPage {
 public:
  CDisplayPage() : CPropertyPage(IDD_DISPLAY) {}
  int m_big = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_BIG, m_big); }
};

// A modeless panel that deletes itself when closed.
class CPanel : public CDialog {
 public:
  CPanel() = default;
  ~CPanel() override { g_record.events.push_back("panel deleted"); }

 protected:
  BOOL OnInitDialog() override {
    SetDlgItemText(IDC_PANEL_TEXT, "2 notes today");
    return CDialog::OnInitDialog();
  }
  // A modeless dialog closes by destroying its window; PostNcDestroy then deletes the object,
  // whose destructor logs "panel deleted".
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override { delete this; }
};

// Pane 0 is the message pane, showing the idle text and command prompts; pane 1 shows the note
// count.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_COUNT};
// Posted after a step only to wake the message loop; it has no handler, and the loop falls idle
// again and runs the next step.
constexpr UINT kStepDone = WM_APP + 1;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  HWND m_panel = nullptr;
  int m_step = 0;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
      return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 2)) return -1;
    return 0;
  }
  afx_msg void OnOptions() {
    CPropertySheet sheet("Options", this);
    CGeneralPage general;
    CDisplayPage display;
    sheet.AddPage(&general);
    sheet.AddPage(&display);
    // The sheet runs its own modal loop inside this handler; the scripted step fills in the name
    // and presses OK, and ", big" is added only if the box was ticked.
    if (sheet.DoModal() == IDOK)
      g_record.events.push_back("options: " + std::string(general.m_name) + (display.m_big ? ", big" : ""));
  }
  afx_msg void OnPanel() {
    auto* panel = new CPanel;
    // The panel deletes itself in PostNcDestroy; the frame keeps only its window handle, for step
    // 3.
    if (panel->Create(IDD_PANEL, this)) m_panel = panel->m_hWnd;
  }

 public:
  // One user action each time the application is idle (after the bars were updated).
  void nextStep() {
    // Incrementing here moves one step per call, so each idle period carries out the next of five
    // steps.
    switch (m_step++) {
      case 0:
        g_record.saveEnabledBefore = m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_NOTE_SAVE);
        g_record.idlePane = m_wndStatusBar.GetPaneText(0);
        // Posted, not sent, so the note is added from the loop and the bars are updated at the
        // next idle before step 1 reads them.
        PostMessage(WM_COMMAND, ID_NOTE_ADD);
        break;
      case 1:
        g_record.saveEnabledAfter = m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_NOTE_SAVE);
        g_record.countPane = m_wndStatusBar.GetPaneText(1);
        // Sent, so the Options prompt is in pane 0 before the next line reads it.
        SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_OPTIONS, MF_STRING), 1);
        g_record.promptPane = m_wndStatusBar.GetPaneText(0);
        PostMessage(WM_COMMAND, ID_OPTIONS);
        break;
      case 2:
        PostMessage(WM_COMMAND, ID_PANEL);
        break;
      case 3:
        g_record.events.push_back(::IsWindowVisible(m_panel) ? "panel shown" : "panel hidden");
        // Renders the frame into the test home. Sending IDCANCEL then runs CPanel::OnCancel at
        // once, so "panel deleted" follows "panel shown".
        g_record.rendered = skarn::Headless::renderToPng(
            m_hWnd, (skarn::testing::TestHome::current()->driveC() / "notes.png").string());
        ::SendMessage(m_panel, WM_COMMAND, IDCANCEL, 0);
        break;
      case 4:
        // No kStepDone here; closing the main window ends the loop and AfxWinMain returns.
        PostMessage(WM_CLOSE);
        return;
      default:
        return;
    }
    // Something to do wakes the loop, which is idle again after it.
    PostMessage(kStepDone);
  }

 protected:
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_OPTIONS, OnOptions)
ON_COMMAND(ID_PANEL, OnPanel)
END_MESSAGE_MAP()

class CNotesApp : public CWinApp {
 public:
  CNotesApp() : CWinApp("Notes") {}
  BOOL InitInstance() override {
    SetRegistryKey("Dornwell");
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CNotesDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CNotesView)));
    // Makes the document, frame and view through the template; the lines below find that document
    // to reach its frame as the main window.
    OnFileNew();
    POSITION pos = GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = GetNextDocTemplate(pos);
    POSITION docPos = docTemplate->GetFirstDocPosition();
    CDocument* doc = docPos ? docTemplate->GetNextDoc(docPos) : nullptr;
    if (!doc) return FALSE;
    POSITION viewPos = doc->GetFirstViewPosition();
    m_pMainWnd = doc->GetNextView(viewPos)->GetParentFrame();
    m_pMainWnd->ShowWindow(SW_SHOW);
    return TRUE;
  }
  BOOL OnIdle(LONG lCount) override {
    BOOL more = CWinApp::OnIdle(lCount);
    // The base asks for another call after the one with 0, so each idle period reaches 1 once, and
    // only then is a step taken.
    if (lCount == 1)
      if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->nextStep();
    return more;
  }
  int ExitInstance() override {
    // Logged last, after the main window is gone.
    g_record.events.push_back("exit");
    return CWinApp::ExitInstance();
  }
};

TEST(SampleApp, RunsWithToolbarStatusBarDocumentPropertySheetAndModelessPanel) {
  g_record = Record{};
  skarn::DialogScript::clear();
  // Only the Options sheet is scripted: it types a name into the General page and closes with OK.
  skarn::DialogScript::expect({"Options",
                               [](HWND sheet) {
                                 HWND general = ::GetWindow(sheet, GW_CHILD);
                                 while (general && !::GetDlgItem(general, IDC_NAME))
                                   general = ::GetWindow(general, GW_HWNDNEXT);
                                 ::SetDlgItemText(general, IDC_NAME, "Ann");
                               },
                               IDOK});
  CNotesApp app;
  // Runs InitInstance, the message loop with its idle steps and ExitInstance, returning 0 after
  // the close in step 4.
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  EXPECT_FALSE(g_record.saveEnabledBefore);
  EXPECT_TRUE(g_record.saveEnabledAfter);
  EXPECT_STREQ(g_record.idlePane, "Ready");
  EXPECT_STREQ(g_record.countPane, "1 notes");
  EXPECT_STREQ(g_record.promptPane, "Change the options");
  EXPECT_TRUE(g_record.rendered);
  EXPECT_EQ(g_record.events, (std::vector<std::string>{"view updated", "options: Ann", "panel shown",
                                                       "panel deleted", "exit"}));
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

}  // namespace
