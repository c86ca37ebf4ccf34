/*
 * Tests for the document/view classes: a single-document template that builds a document, frame
 * and view inside a parent window; command routing and update handlers; hints sent to views;
 * saving and loading through Serialize; closing; top-level frame lookup; and a form view. Each
 * command handler writes a label into g_routed, so a test can read which object took a command and
 * in what order. The fixture's template builds CNoteDoc, CNoteFrame and CNoteView as a child of
 * m_host, and TearDown closes any document still open. The strings and the form's dialog template
 * are registered in two separate resource tables.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/base/PathMap.h"

namespace {

constexpr UINT IDR_NOTES = 700;
constexpr UINT ID_VIEW_CMD = 701, ID_DOC_CMD = 702, ID_FRAME_CMD = 703, ID_APP_CMD = 704, ID_NOBODY = 705;
// Hint passed to UpdateAllViews and expected back in the view's log.
constexpr LPARAM kHintRecordChanged = 7;

// The second part of the document string, "Note", becomes the title of a new untitled document;
// the second entry's text before the newline is the command's prompt.
const skarn::res::String kStrings[] = {{IDR_NOTES, "Notes\nNote\nNote"},
                                       {ID_DOC_CMD, "Delete the note\nDelete"}};
const skarn::res::Table kTable{kStrings, {}};
SKARN_RESOURCES(kTable)

std::vector<std::string> g_routed;

// Serialize writes and reads m_text, and m_canDelete decides whether the delete command is
// enabled.
class CNoteDoc : public CDocument {
  DECLARE_DYNCREATE(CNoteDoc)

 public:
  CString m_text;
  BOOL m_canDelete = TRUE;
  // Reads the same field in the same order it is written, so a saved file reopens into m_text.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_text;
    else
      ar >> m_text;
  }

 protected:
  afx_msg void OnDocCmd() { g_routed.push_back("document"); }
  afx_msg void OnUpdateDocCmd(CCmdUI* ui) { ui->Enable(m_canDelete); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)
BEGIN_MESSAGE_MAP(CNoteDoc, CDocument)
ON_COMMAND(ID_DOC_CMD, OnDocCmd)
ON_UPDATE_COMMAND_UI(ID_DOC_CMD, OnUpdateDocCmd)
END_MESSAGE_MAP()

class CNoteView : public CView {
  DECLARE_DYNCREATE(CNoteView)

 public:
  // Hints received by OnUpdate, in order.
  std::vector<LPARAM> m_hints;
  int m_initialUpdates = 0;
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override {
    ++m_initialUpdates;
    // The base OnInitialUpdate calls OnUpdate, so creating the view already puts a hint into
    // m_hints.
    CView::OnInitialUpdate();
  }
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    m_hints.push_back(hint);
    CView::OnUpdate(sender, hint, object);
  }

 protected:
  afx_msg void OnViewCmd() { g_routed.push_back("view"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNoteView, CView)
BEGIN_MESSAGE_MAP(CNoteView, CView)
ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
END_MESSAGE_MAP()

class CNoteFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CNoteFrame)

 protected:
  afx_msg void OnFrameCmd() { g_routed.push_back("frame"); }
  // The frame also answers the view's command; the view comes first.
  afx_msg void OnViewCmd() { g_routed.push_back("frame's view command"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNoteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CNoteFrame, CFrameWnd)
ON_COMMAND(ID_FRAME_CMD, OnFrameCmd)
ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
END_MESSAGE_MAP()

class CNotesApp : public CWinApp {
 public:
  CNotesApp() : CWinApp("Skarn Desktop") {}

 protected:
  // The application comes last in the routing chain and handles only ID_APP_CMD.
  afx_msg void OnAppCmd() { g_routed.push_back("application"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotesApp, CWinApp)
ON_COMMAND(ID_APP_CMD, OnAppCmd)
END_MESSAGE_MAP()

constexpr UINT IDD_NOTE_FORM = 710;
// The Delete button's id is the document's command id, so clicking it sends ID_DOC_CMD, which is
// routed to the document.
constexpr int IDC_NOTE_TEXT = 711, IDC_DELETE_BUTTON = ID_DOC_CMD;
const skarn::res::DialogItem kFormItems[] = {
    {"EDIT", "", IDC_NOTE_TEXT, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 7, 7, 100, 12},
    {"BUTTON", "Delete", IDC_DELETE_BUTTON, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 24, 50, 14},
};
const skarn::res::Dialog kForm{WS_CHILD | DS_SETFONT, 0,         0, 0, 120, 50, nullptr, nullptr, 0, 8,
                               "MS Shell Dlg",        kFormItems};
const skarn::res::Resource kFormResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_NOTE_FORM, kForm)};
const skarn::res::Table kFormTable{{}, kFormResources};
SKARN_RESOURCES(kFormTable)

class CNoteForm : public CFormView {
  DECLARE_DYNCREATE(CNoteForm)

 public:
  // The form view takes its controls from the IDD_NOTE_FORM template.
  CNoteForm() : CFormView(IDD_NOTE_FORM) {}

 protected:
  // Exchanges directly with the document's text, so it relies on the view already being attached
  // to its document.
  void DoDataExchange(CDataExchange* pDX) override {
    auto* doc = static_cast<CNoteDoc*>(GetDocument());
    DDX_Text(pDX, IDC_NOTE_TEXT, doc->m_text);
  }
};
IMPLEMENT_DYNCREATE(CNoteForm, CFormView)

class DocViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_routed.clear();
    skarn::DialogScript::clear();
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                                nullptr, 0));
    // Frames the template creates become children of m_host.
    m_template.m_pParentWnd = &m_host;
  }
  void TearDown() override {
    // Closing the document also destroys its frame and views, so nothing carries over to the next
    // test.
    if (CDocument* doc = firstDoc()) doc->OnCloseDocument();
  }
  CDocument* firstDoc() {
    POSITION pos = m_template.GetFirstDocPosition();
    // Null when the template holds no document, as after the closing test.
    return pos ? m_template.GetNextDoc(pos) : nullptr;
  }
  static CNoteView* viewOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    // Null if the document has no view or its first view is not a CNoteView.
    return pos ? dynamic_cast<CNoteView*>(doc->GetNextView(pos)) : nullptr;
  }
  CNotesApp m_app;
  CWnd m_host;
  CSingleDocTemplate m_template{IDR_NOTES, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CNoteFrame),
                                RUNTIME_CLASS(CNoteView)};
};

TEST_F(DocViewTest, ASingleDocumentTemplateMakesDocumentFrameAndViewInsideAParentWindow) {
  // A null path makes a new untitled document together with its frame and view.
  auto* doc = dynamic_cast<CNoteDoc*>(m_template.OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  CNoteView* view = viewOf(doc);
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(::GetParent(frame->m_hWnd), m_host.m_hWnd);
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_EQ(frame->GetActiveDocument(), doc);
  EXPECT_EQ(view->m_initialUpdates, 1);
  EXPECT_STREQ(doc->GetTitle(), "Note");
  // The view fills the frame's client area.
  CRect client, viewRect;
  frame->GetClientRect(&client);
  view->GetWindowRect(&viewRect);
  EXPECT_EQ(viewRect.Size(), client.Size());
  // Opening again reuses the one document.
  EXPECT_EQ(m_template.OpenDocumentFile(nullptr), doc);
}

TEST_F(DocViewTest, UpdateAllViewsPassesTheHintToEveryViewButTheSender) {
  CDocument* doc = m_template.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CNoteView* view = viewOf(doc);
  // Creation already called OnUpdate with hint 0, so the log is cleared before the check.
  view->m_hints.clear();
  doc->UpdateAllViews(nullptr, kHintRecordChanged);
  // The view is the sender here, so it is skipped and hint 99 never reaches it.
  doc->UpdateAllViews(view, 99);
  EXPECT_EQ(view->m_hints, std::vector<LPARAM>{kHintRecordChanged});
}

TEST_F(DocViewTest, CommandsGoToTheViewThenDocumentThenFrameThenApplication) {
  CDocument* doc = m_template.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = viewOf(doc)->GetParentFrame();
  // Commands enter at the frame and go to the active view, the document, the frame and then the
  // application. ID_VIEW_CMD is logged only by the view, because the first handler found ends the
  // search, and ID_NOBODY finds no handler at all.
  for (UINT id : {ID_VIEW_CMD, ID_DOC_CMD, ID_FRAME_CMD, ID_APP_CMD, ID_NOBODY})
    frame->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(g_routed, (std::vector<std::string>{"view", "document", "frame", "application"}));

  auto* notes = dynamic_cast<CNoteDoc*>(doc);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  for (UINT id : {ID_DOC_CMD, ID_APP_CMD, ID_NOBODY}) menu.AppendMenu(MF_STRING, id, "item");
  notes->m_canDelete = FALSE;
  // The frame runs the update handlers for the popup's items: the document's item follows
  // m_canDelete, the application's item stays enabled because it has a handler, and the unhandled
  // item is grayed.
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
  EXPECT_TRUE(menu.GetMenuState(ID_DOC_CMD, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(menu.GetMenuState(ID_APP_CMD, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(menu.GetMenuState(ID_NOBODY, MF_BYCOMMAND) & MF_GRAYED);
  notes->m_canDelete = TRUE;
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
  EXPECT_FALSE(menu.GetMenuState(ID_DOC_CMD, MF_BYCOMMAND) & MF_GRAYED);

  CString prompt;
  // Gives the part of the command's string before the newline.
  frame->GetMessageString(ID_DOC_CMD, prompt);
  EXPECT_STREQ(prompt, "Delete the note");
}

TEST_F(DocViewTest, DocumentsSaveAndOpenThroughSerialize) {
  auto* doc = dynamic_cast<CNoteDoc*>(m_template.OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  // SKARN_HOME is turned into a Windows-style path for the document calls.
  std::string path = skarn::PathMap::toWindows(std::filesystem::path(std::getenv("SKARN_HOME")) / "note.dat");
  doc->m_text = "remember the milk";
  // Marks the document changed, so the check after saving shows that OnSaveDocument cleared the
  // flag.
  doc->SetModifiedFlag();
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
  EXPECT_FALSE(doc->IsModified());
  // Emptied so the text checked after reopening can only have come from the file.
  doc->m_text.Empty();
  // The single-document template reuses its one document for the file, reloading it through
  // Serialize and naming it after the file.
  auto* reopened = dynamic_cast<CNoteDoc*>(m_template.OpenDocumentFile(path.c_str()));
  ASSERT_EQ(reopened, doc);
  EXPECT_STREQ(doc->m_text, "remember the milk");
  EXPECT_STREQ(doc->GetTitle(), "note.dat");

  skarn::DialogScript::expect({"Failed to open document", nullptr, IDOK});
  // The missing file fails the open and shows the scripted error box; this fixture's TearDown does
  // not check the script, so the next line confirms the box was used.
  EXPECT_FALSE(doc->OnOpenDocument((path + ".missing").c_str()));
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

TEST_F(DocViewTest, ClosingTheFrameClosesTheDocument) {
  CDocument* doc = m_template.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = viewOf(doc)->GetParentFrame();
  HWND frameWindow = frame->m_hWnd;
  ::SendMessage(frameWindow, WM_CLOSE, 0, 0);
  // WM_CLOSE destroys the frame and closes its document, leaving the template with none.
  EXPECT_FALSE(::IsWindow(frameWindow));
  EXPECT_EQ(firstDoc(), nullptr);
}

TEST_F(DocViewTest, TheTopLevelFrameIsTheOutermostFrameAroundAWindow) {
  // The document's frame sits inside an outer frame, as a module's frame inside the main window.
  auto* outer = new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(outer->Create(nullptr, "Skarn Desktop"));
  // The next frame the template builds becomes a child of outer.
  m_template.m_pParentWnd = outer;
  CDocument* doc = m_template.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CNoteView* view = viewOf(doc);
  CFrameWnd* inner = view->GetParentFrame();
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(inner, outer);
  EXPECT_EQ(inner->GetParentFrame(), outer);
  // GetTopLevelFrame climbs to the outermost frame; called on outer itself, it returns outer.
  for (CWnd* from : {static_cast<CWnd*>(view), static_cast<CWnd*>(inner), static_cast<CWnd*>(outer)})
    EXPECT_EQ(from->GetTopLevelFrame(), outer);
  // A window with no frame around it has none.
  EXPECT_EQ(m_host.GetTopLevelFrame(), nullptr);
  // Outer has no parent window, so it has no parent frame.
  EXPECT_EQ(outer->GetParentFrame(), nullptr);
  // Closing the document first destroys the inner frame; destroying outer then ends its window,
  // and its object deletes itself.
  doc->OnCloseDocument();
  outer->DestroyWindow();
}

TEST_F(DocViewTest, AFormViewShowsItsTemplateAndRoutesItsControlsCommands) {
  CSingleDocTemplate forms{IDR_NOTES, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CNoteFrame),
                           RUNTIME_CLASS(CNoteForm)};
  forms.m_pParentWnd = &m_host;
  auto* doc = dynamic_cast<CNoteDoc*>(forms.OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  POSITION pos = doc->GetFirstViewPosition();
  auto* form = dynamic_cast<CNoteForm*>(doc->GetNextView(pos));
  ASSERT_NE(form, nullptr);
  // The template's view, here the form, gets the first-pane id inside its frame.
  EXPECT_EQ(form->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  // The button's command goes through the view to the document.
  HWND button = ::GetDlgItem(form->m_hWnd, IDC_DELETE_BUTTON);
  ASSERT_NE(button, nullptr);
  ::SendMessage(button, BM_CLICK, 0, 0);
  // The click sends the button's command to the form, which routes it on to the document.
  EXPECT_EQ(g_routed, std::vector<std::string>{"document"});
  // The data exchange works on the form's controls.
  ::SetDlgItemText(form->m_hWnd, IDC_NOTE_TEXT, "typed");
  // TRUE reads the controls into the data, here the edit text into the document.
  EXPECT_TRUE(form->UpdateData(TRUE));
  EXPECT_STREQ(doc->m_text, "typed");
  doc->OnCloseDocument();
}

}  // namespace
