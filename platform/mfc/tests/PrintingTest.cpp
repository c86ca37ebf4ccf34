/*
 * Prints a document through the framework's print commands, then checks the order of the view's
 * print hooks and the PDF that comes out. SetUp selects the PDF device by building a DEVNAMES
 * block. It then opens a document, frame and view from a single-document template and keeps the
 * frame so that tests can send it WM_COMMAND. The view appends each hook it reaches to g_steps,
 * and g_pages decides whether it announces a page count. pdfPages counts the page objects in the
 * written file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/PathMap.h"
#include "platform/mfc/MFC.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT IDR_AGENDA = 950;
const skarn::res::String kStrings[] = {{IDR_AGENDA, "Agenda\nAgenda\nAgenda"}};
const skarn::res::Table kTable{kStrings, {}};
SKARN_RESOURCES(kTable)

std::vector<std::string> g_steps;
UINT g_pages = 2;  // 0: the view does not know its length

class CAgendaDoc : public CDocument {
  DECLARE_DYNCREATE(CAgendaDoc)
};
IMPLEMENT_DYNCREATE(CAgendaDoc, CDocument)

class CAgendaView : public CView {
  DECLARE_DYNCREATE(CAgendaView)

 public:
  void OnDraw(CDC* pDC) override { pDC->TextOut(100, 100, CString("agenda")); }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    g_steps.push_back("prepare");
    // Only a nonzero count becomes the maximum page; with 0 no maximum is given, and the second
    // test expects exactly one page.
    if (g_pages) pInfo->SetMaxPage(g_pages);
    // Its result decides whether printing goes on: after a cancelled print dialog or an unknown
    // printer, the tests see "prepare" and no later hook.
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override {
    g_steps.push_back(pDC->IsPrinting() ? "begin on a printer" : "begin");
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    g_steps.push_back("page " + std::to_string(pInfo->m_nCurPage));
    EXPECT_GT(pInfo->m_rectDraw.Width(), 2000);  // 300 dots an inch
    pDC->TextOut(300, 300, CString("Page ") + CString(std::to_string(pInfo->m_nCurPage).c_str()));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { g_steps.push_back("end"); }

 protected:
  // The map sends both print commands to CView::OnFilePrint, which shows the print dialog for
  // ID_FILE_PRINT and skips it for ID_FILE_PRINT_DIRECT.
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CAgendaView, CView)
BEGIN_MESSAGE_MAP(CAgendaView, CView)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
END_MESSAGE_MAP()

// The number of pages of a PDF file.
int pdfPages(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string pdf = text.str();
  // In "/Type /Pages" the character after "Page" is "s", so the page tree is not counted, only
  // single page objects.
  std::regex page(R"(/Type\s*/Page[^s])");
  return static_cast<int>(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_steps.clear();
    g_pages = 2;
    skarn::DialogScript::clear();
    // Print to PDF, named as the print dialog would.
    const char device[] = "Print to PDF";
    // Holds the header, then the device name with its terminator, plus two spare bytes;
    // zero-filling leaves every other offset and the flags at 0.
    HGLOBAL names = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof device + 2);
    auto* dn = static_cast<DEVNAMES*>(::GlobalLock(names));
    dn->wDeviceOffset = sizeof(DEVNAMES);
    std::memcpy(reinterpret_cast<char*>(dn) + dn->wDeviceOffset, device, sizeof device);
    ::GlobalUnlock(names);
    // The application keeps this handle as its printer choice until the second test selects
    // another.
    m_app.SelectPrinter(names, nullptr);
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                                nullptr, 0));
    m_template.m_pParentWnd = &m_host;
    m_doc = m_template.OpenDocumentFile(nullptr);
    ASSERT_NE(m_doc, nullptr);
    POSITION pos = m_doc->GetFirstViewPosition();
    m_frame = m_doc->GetNextView(pos)->GetParentFrame();
  }
  void TearDown() override {
    m_doc->OnCloseDocument();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  }
  // The tests find the PDF in this folder, named after the document title "Agenda" from the
  // template string.
  static fs::path documents() {
    char folder[MAX_PATH];
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_PERSONAL, TRUE));
    return skarn::PathMap::toLinux(folder);
  }
  CWinApp m_app{"Skarn Desktop"};
  CWnd m_host;
  CSingleDocTemplate m_template{IDR_AGENDA, RUNTIME_CLASS(CAgendaDoc), RUNTIME_CLASS(CFrameWnd),
                                RUNTIME_CLASS(CAgendaView)};
  CDocument* m_doc = nullptr;
  CFrameWnd* m_frame = nullptr;
};

TEST_F(PrintingTest, ThePrintCommandPrintsEachPageIntoOnePdf) {
  skarn::DialogScript::expect({"Print", nullptr, IDOK});
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(g_steps, (std::vector<std::string>{"prepare", "begin on a printer", "page 1", "page 2", "end"}));
  fs::path pdf = documents() / "Agenda.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(pdfPages(pdf), 2);
}

TEST_F(PrintingTest, ADocumentOfUnknownLengthPrintsOnePageAndACancelPrintsNothing) {
  g_pages = 0;
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);  // no dialog
  EXPECT_EQ(g_steps, (std::vector<std::string>{"prepare", "begin on a printer", "page 1", "end"}));
  EXPECT_EQ(pdfPages(documents() / "Agenda.pdf"), 1);

  g_steps.clear();
  skarn::DialogScript::expect({"Print", nullptr, IDCANCEL});
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(g_steps, std::vector<std::string>{"prepare"});

  // Without a printer context nothing starts.
  g_steps.clear();
  // Names a device that does not exist: "No Such" is 7 characters plus its terminator, 8 bytes,
  // inside the 16 spare ones.
  HGLOBAL names = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + 16);
  auto* dn = static_cast<DEVNAMES*>(::GlobalLock(names));
  dn->wDeviceOffset = sizeof(DEVNAMES);
  std::memcpy(reinterpret_cast<char*>(dn) + dn->wDeviceOffset, "No Such", 8);
  ::GlobalUnlock(names);
  m_app.SelectPrinter(names, nullptr);
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  // No printer context can be made, so OnPreparePrinting is the only hook that ran.
  EXPECT_EQ(g_steps, std::vector<std::string>{"prepare"});
}

}  // namespace
