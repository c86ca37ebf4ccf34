// The print framework of the view base: a list of records with group headers, a note that spills
// over to the next page, page headers with range labels and footers, printed to a PDF file and read
// back with pdftotext; and the heights the print items measure.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outside/tuvoui/CGroupHeader.h"
#include "outside/tuvoui/CRecFieldPrintItem.h"
#include "outside/tuvoui/CRecHeaderPrintItem.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/tests/TestResources.h"
#include "platform/base/Launcher.h"
#include "platform/base/PathMap.h"
#include "platform/ui/Dialogs.h"
#include "testing/TestOutput.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

namespace fs = std::filesystem;
using skarn::testing::TestHost;

// One record: consecutive tasks with the same group share a header, and an empty note prints no
// note line.
struct Task {
  std::string group;
  std::string title;
  std::string note;
};

// A record item as the modules build theirs: a group header when the group changes, the title line
// and the note, which spills over.
class CTaskPrintItem : public CRecordPrintItem {
 public:
  // previous is the record printed just before, or null for the first; a header is set up only
  // when the group differs from it. The note's last constructor argument, TRUE, is what the height
  // test shows lets a field go on onto the next page.
  CTaskPrintItem(CFont* font, CFont* font2, CFont* groupFont, const Task& task, const Task* previous)
      : CRecordPrintItem(font, font2, groupFont),
        m_group(groupFont),
        m_title(font, font2, 1),
        m_note(font, font2, 1, FALSE, TRUE) {
    m_groupStart = !previous || previous->group != task.group;
    if (m_groupStart) {
      m_group.SetHeaderText(("Group " + task.group).c_str());
      m_group.SetHeaderTextBrief(task.group.c_str());
    }
    m_title.SetLabel("Task:");
    m_title.SetData(task.title.c_str());
    m_note.SetLabel("Note:");
    m_note.SetData(task.note.c_str());
    m_hasNote = !task.note.empty();
  }
  // Measures first, so a record that does not fit prints nothing and reports kPrintDidNotFit;
  // otherwise, unless only measuring, it rewinds rect to m_rcItem and prints the same lines for
  // real.
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override {
    CRecordPrintItem::Print(pDC, rect, remaining, measureOnly);
    LONG result = Lines(pDC, rect, true);
    if (result != kPrintDidNotFit && !measureOnly) {
      rect = m_rcItem;
      result = Lines(pDC, rect, false);
    }
    remaining = rect;
    return result;
  }

 private:
  LONG Line(CPrintItem& item, CDC* pDC, CRect& rect, bool measure) {
    CRect remaining;
    return measure ? item.Measure(pDC, rect, remaining) : item.Print(pDC, rect, remaining, 0);
  }
  LONG Lines(CDC* pDC, CRect& rect, bool measure) {
    // While the note is continued from the previous page, only the rest of the note prints; the
    // group and title already printed.
    if (m_note.IsContinued()) return Line(m_note, pDC, rect, measure);
    LONG result = kPrintFitted;
    if (m_groupStart) {
      // The blank line before a group header counts toward fitting; if it does not fit, the whole
      // record moves on.
      if (AddBlankLine(pDC, rect) == kPrintDidNotFit) return kPrintDidNotFit;
      if ((result = Line(m_group, pDC, rect, measure)) == kPrintDidNotFit) return result;
    }
    if ((result = Line(m_title, pDC, rect, measure)) == kPrintDidNotFit) return result;
    // The note's result becomes the record's, so a spilling note reports kPrintDidNotFit and the
    // next call for this record takes the continued-note branch.
    if (m_hasNote) result = Line(m_note, pDC, rect, measure);
    return result;
  }

  CGroupHeader m_group;
  CRecHeaderPrintItem m_title;
  CRecFieldPrintItem m_note;
  bool m_groupStart = false;
  bool m_hasNote = false;
};

class CTaskListView : public CTuvoUICompView {
 public:
  CTaskListView() : CTuvoUICompView(IDD_NOTES_FORM) {}
  // Fills m_printIndex with every task in order and returns FALSE for an empty list; the
  // empty-list test expects no PDF then. m_collections counts the calls, so tests can check for
  // one collection per job.
  BOOL CollectPrintRecords() override {
    ++m_collections;
    for (UINT i = 0; i < m_tasks.size(); ++i) m_printIndex.push_back(i);
    return !m_tasks.empty();
  }
  CRecordPrintItem* GetRecordPrintItem(int n) override {
    const Task& task = m_tasks[m_printIndex.at(static_cast<size_t>(n))];
    // The previous record is looked up through the same index, so group changes follow print
    // order; record 0 has none and always starts a group.
    const Task* previous = n > 0 ? &m_tasks[m_printIndex[static_cast<size_t>(n - 1)]] : nullptr;
    return new CTaskPrintItem(GetPrintFont(6), GetPrintFont(7), GetPrintFont(5), task, previous);
  }
  CString GetPrintRangeLabelForRec(int n, int brief) override {
    const Task& task = m_tasks.at(m_printIndex.at(static_cast<size_t>(n)));
    // Brief labels use the group and full ones the title, which gives page subtitles such as "Task
    // A01 - ".
    return brief ? CString(task.group.c_str()) : CString(task.title.c_str());
  }
  BOOL TwoColumnPrintFormat() override { return m_twoColumns; }
  // lCustData carries the address of m_hookSawTheDialog; the hook reads it back from the PRINTDLG
  // passed in lParam of WM_INITDIALOG and sets it.
  void CustomizePrintDialog(PRINTDLG& pd) override {
    pd.Flags |= PD_ENABLEPRINTHOOK;
    pd.lpfnPrintHook = &PrintHook;
    pd.lCustData = reinterpret_cast<LPARAM>(&m_hookSawTheDialog);
  }
  static UINT_PTR CALLBACK PrintHook(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG)
      *reinterpret_cast<BOOL*>(reinterpret_cast<PRINTDLG*>(lParam)->lCustData) = TRUE;
    return 0;
  }
  std::vector<Task> m_tasks;
  int m_collections = 0;
  BOOL m_twoColumns = FALSE;
  BOOL m_hookSawTheDialog = FALSE;
};

class CTaskListDoc : public CTuvoUICompDoc {};

std::string noteOfLines(int count) {
  std::string note;
  for (int i = 1; i <= count; ++i) note += "Note line " + std::to_string(i) + "\n";
  return note;
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skarn::DialogScript::clear();
    skarn::Launcher::setRecording(true);  // no printers but "Print to PDF"
    m_doc = new CTaskListDoc;
    // With auto-delete set, the document is deleted when its last view goes, so the test never
    // deletes m_doc.
    m_doc->m_bAutoDelete = TRUE;
    m_doc->SetTitle("Task List");
    m_doc->m_strFooterText = "All tasks";
    m_view = new CTaskListView;
    CCreateContext context;
    context.m_pCurrentDoc = m_doc;
    // The context links the view to the document, whose title names the PDF and whose footer text
    // appears on every page.
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 300, 200), &m_host, 0xE900, &context));
  }
  void TearDown() override { skarn::Launcher::setRecording(false); }

  // Prints through the view's print command and the print dialog ("Print to PDF"); the text of
  // each page.
  std::vector<std::string> printPages() {
    // Answers the print dialog with OK; pending() being 0 afterwards shows that the dialog was
    // shown.
    skarn::DialogScript::expect({"Print", nullptr, IDOK});
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    char folder[MAX_PATH];
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_PERSONAL, TRUE));
    fs::path pdf = fs::path(skarn::PathMap::toLinux(folder)) / "Task List.pdf";
    // No PDF gives no pages, which the callers' size checks then reject.
    if (!fs::exists(pdf)) return {};
    fs::copy_file(pdf, skarn::testing::TestOutputPath("tuvoui", "tuvoui-print.pdf"),
                  fs::copy_options::overwrite_existing);
    // Recording is off only for the pdftotext run and is switched back on after it.
    skarn::Launcher::setRecording(false);
    std::string text;
    EXPECT_EQ(skarn::Launcher::run("pdftotext", {"-layout", pdf.string(), "-"}, &text), 0);
    skarn::Launcher::setRecording(true);
    std::vector<std::string> pages;
    size_t start = 0;
    // pdftotext ends each page with a form feed; any text after the last one is dropped.
    for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
      pages.push_back(text.substr(start, ff - start));
    return pages;
  }

  TestHost m_host;
  CTaskListDoc* m_doc = nullptr;
  CTaskListView* m_view = nullptr;
};

// Trims trailing blanks and newlines and returns the last line, the footer; for example "a\nb\n\n"
// gives "b".
std::string lastLine(const std::string& page) {
  size_t end = page.find_last_not_of("\n ");
  size_t start = page.rfind('\n', end);
  return page.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Drops the first two lines (the header) and the footer line, keeping the body's final newline;
// for example "h1\nh2\nx\ny\nfoot\n" gives "x\ny\n".
std::string bodyOf(const std::string& page) {
  size_t start = page.find('\n', page.find('\n') + 1) + 1;
  size_t end = page.find_last_not_of("\n ");
  end = page.rfind('\n', end);
  return page.substr(start, end - start + 1);
}

int occurrences(const std::string& text, const std::string& word) {
  int n = 0;
  // Overlapping matches count, because each search resumes one character past the previous hit.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST_F(PrintTest, AListPrintsWithGroupsSpillOverHeadersAndFootersOnAsManyPagesAsItNeeds) {
  for (char group : {'A', 'B', 'C'})
    for (int i = 1; i <= 12; ++i) {
      char title[32];
      std::snprintf(title, sizeof title, "Task %c%02d", group, i);
      m_view->m_tasks.push_back(
          {std::string(1, group), title, group == 'B' && i == 3 ? noteOfLines(80) : ""});
    }
  std::vector<std::string> pages = printPages();
  ASSERT_GE(pages.size(), 2u);
  std::string bodies;  // the pages without their headers (two lines) and footers (the last line)
  for (const std::string& page : pages) bodies += bodyOf(page);

  for (size_t p = 0; p < pages.size(); ++p) {
    // rfind at position 0 checks that the page starts with this title text.
    EXPECT_EQ(pages[p].rfind("Test User", 0), 0u) << "the title on page " << p + 1;
    std::string footer = lastLine(pages[p]);
    EXPECT_NE(footer.find("Page " + std::to_string(p + 1)), std::string::npos) << footer;
    EXPECT_NE(footer.find("All tasks"), std::string::npos) << footer;
  }
  // Every record once, in order; each group header once; every note line once, in order.
  size_t last = 0;
  for (const Task& task : m_view->m_tasks) {
    EXPECT_EQ(occurrences(bodies, task.title), 1) << task.title;
    size_t at = bodies.find(task.title);
    // find returns the first hit; comparing it with the previous title's position checks order
    // across page breaks.
    EXPECT_GE(at, last) << task.title;
    last = at;
  }
  for (const char* header : {"Group A", "Group B", "Group C"})
    EXPECT_EQ(occurrences(bodies, header), 1) << header;
  last = 0;
  for (int i = 1; i <= 80; ++i) {
    std::string line = "Note line " + std::to_string(i) + "\n";
    EXPECT_EQ(occurrences(bodies, line), 1) << line;
    size_t at = bodies.find(line);
    EXPECT_GE(at, last) << line;
    last = at;
  }
  // The note starts on one page and goes on on the next.
  size_t notePage = 0;
  while (notePage < pages.size() && pages[notePage].find("Note line 1\n") == std::string::npos) ++notePage;
  // The page with the note's first line must not be the last page, and the note's last line must
  // be on the page after it.
  ASSERT_LT(notePage + 1, pages.size());
  EXPECT_EQ(pages[notePage].find("Note line 80"), std::string::npos);
  EXPECT_NE(pages[notePage + 1].find("Note line 80"), std::string::npos);
  // The subtitle names the first and the last record completed on the page; the next page starts
  // with the record that went on.
  EXPECT_NE(pages[0].find("\nTask A01 - "), std::string::npos);
  // The page after the spill begins with B03, whose note goes on there.
  EXPECT_NE(pages[notePage + 1].find("\nTask B03 - "), std::string::npos);
  EXPECT_EQ(m_view->m_nUnprintableItems, 0);
  // One collection shows the records are gathered once per job, not once per page.
  EXPECT_EQ(m_view->m_collections, 1);
  EXPECT_TRUE(m_view->m_hookSawTheDialog) << "the view customised the print dialog";
}

TEST_F(PrintTest, TwoColumnPagesFillTheLeftColumnThenTheRight) {
  for (int i = 1; i <= 150; ++i) {
    char title[32];
    std::snprintf(title, sizeof title, "Item %03d", i);
    m_view->m_tasks.push_back({"A", title, ""});
  }
  m_view->m_twoColumns = TRUE;
  std::vector<std::string> pages = printPages();
  ASSERT_EQ(pages.size(), 2u);
  // Side by side: most rows of the first page hold an item of each column.
  std::string body = bodyOf(pages[0]);
  size_t rows = 0, doubleRows = 0;
  for (size_t at = 0; at < body.size();) {
    size_t end = body.find('\n', at);
    std::string row = body.substr(at, end - at);
    // A row counts if it holds any "Task:" label, and counts as double if it holds two, one from
    // each column.
    rows += occurrences(row, "Task:") > 0;
    doubleRows += occurrences(row, "Task:") == 2;
    at = end == std::string::npos ? body.size() : end + 1;
  }
  EXPECT_GT(doubleRows, rows / 2) << "most rows hold two items";
  std::string all = bodyOf(pages[0]) + bodyOf(pages[1]);
  for (const Task& task : m_view->m_tasks) EXPECT_EQ(occurrences(all, task.title), 1) << task.title;
}

TEST_F(PrintTest, NothingToPrintMeansNoJob) {
  // With no tasks, CollectPrintRecords returns FALSE; the direct print command must then show no
  // message box and write no PDF.
  m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  for (auto& box : skarn::DialogScript::takeMessageBoxes()) ADD_FAILURE() << box.first << ": " << box.second;
  EXPECT_EQ(m_view->m_collections, 1);
  char folder[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_PERSONAL, TRUE));
  EXPECT_FALSE(fs::exists(fs::path(skarn::PathMap::toLinux(folder)) / "Task List.pdf"));
}

// Items measured on a memory context, in the units of a 96-dpi screen.
class PrintItemHeights : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dc.CreateCompatibleDC(nullptr);
    // A height of -12 asks GDI for a 12-pixel character height rather than a cell height.
    m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    m_bold.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    CFont* old = m_dc.SelectObject(&m_font);
    TEXTMETRIC tm{};
    m_dc.GetTextMetrics(&tm);
    m_dc.SelectObject(old);
    // A line's height includes external leading; every height expected below is built from it.
    m_line = tm.tmHeight + tm.tmExternalLeading;
  }
  CDC m_dc;
  CFont m_font, m_bold;
  int m_line = 0;
};

TEST_F(PrintItemHeights, LinesMeasureWhatTheyPrintAndSpillOverWhenAllowed) {
  ASSERT_GT(m_line, 0);
  // With the fourth argument TRUE and the fifth FALSE, this field does not spill, unlike the one
  // built further down.
  CRecFieldPrintItem field(&m_font, &m_bold, 1, TRUE, FALSE);
  field.SetLabel("Note:");
  field.SetData("one\ntwo\nthree");
  CRect page(0, 0, 600, 1000), remaining;
  CRect measured = page;
  EXPECT_EQ(field.Measure(&m_dc, measured, remaining), kPrintFitted);
  // Measure moves top down by the lines used: three lines from 0 give 3 * m_line.
  EXPECT_EQ(measured.top, 3 * m_line);
  CRect printed = page;
  EXPECT_EQ(field.Print(&m_dc, printed, remaining, 0), kPrintFitted);
  EXPECT_EQ(printed.top, measured.top);

  // Word wrap: a long text in a narrow column takes several lines.
  field.SetData("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
  CRect narrow(0, 0, 200, 1000);
  EXPECT_EQ(field.Measure(&m_dc, narrow, remaining), kPrintFitted);
  EXPECT_GT(narrow.top, m_line);
  // Wrapped text still takes a whole number of lines.
  EXPECT_EQ(narrow.top % m_line, 0);

  // Too little room: without spill-over nothing happens; with it the part that fits prints.
  field.SetData("one\ntwo\nthree");
  // Two and a half lines of room for three lines.
  CRect small(0, 0, 600, 2 * m_line + m_line / 2);
  EXPECT_EQ(field.Print(&m_dc, small, remaining, 0), kPrintDidNotFit);
  // A non-spilling field that does not fit leaves top unchanged.
  EXPECT_EQ(small.top, 0);
  CRecFieldPrintItem spilling(&m_font, &m_bold, 1, FALSE, TRUE);
  spilling.SetData("one\ntwo\nthree");
  // The spilling field measures as fitted even though all three lines cannot fit.
  EXPECT_EQ(spilling.Measure(&m_dc, small, remaining), kPrintFitted);
  // Measure moved top, so it is reset before printing.
  small.top = 0;
  EXPECT_EQ(spilling.Print(&m_dc, small, remaining, 0), kPrintDidNotFit);
  // Print outputs the two lines that fit, moves top by 2 * m_line and reports kPrintDidNotFit with
  // the rest pending.
  EXPECT_EQ(small.top, 2 * m_line);
  EXPECT_TRUE(spilling.IsContinued());
  CRect next = page;
  EXPECT_EQ(spilling.Print(&m_dc, next, remaining, 0), kPrintFitted);
  // On the next page only the remaining line, "three", prints.
  EXPECT_EQ(next.top, m_line);
  EXPECT_FALSE(spilling.IsContinued());

  // A group header is a line and its rule; an empty one takes no room.
  CGroupHeader group(&m_bold);
  CRect header = page;
  EXPECT_EQ(group.Measure(&m_dc, header, remaining), kPrintFitted);
  EXPECT_EQ(header.top, 0);
  group.SetHeaderText("Due Today");
  EXPECT_EQ(group.Measure(&m_dc, header, remaining), kPrintFitted);
  // A header is one text line plus 3 units for its rule.
  EXPECT_EQ(header.top, m_line + 3);

  // The title line: one line; the indentation puts the data a sixteenth of an inch past the label.
  CRecHeaderPrintItem title(&m_font, &m_bold, 1);
  title.SetLabel("9:00a - 10:00a:");
  title.SetData("Dentist");
  int a = -1, b = -1, c = -1;
  title.GetIndentationInfo(&m_dc, a, b, c);
  int dpi = m_dc.GetDeviceCaps(LOGPIXELSX);
  EXPECT_EQ(a, 0);
  // The label starts at 0 and the data column at one inch; at 96 dpi c is 96 * 17 / 16 = 102.
  EXPECT_EQ(b, dpi);
  EXPECT_EQ(c, dpi * 17 / 16);
  CRect line = page;
  EXPECT_EQ(title.Measure(&m_dc, line, remaining), kPrintFitted);
  EXPECT_EQ(line.top, m_line);
}

}  // namespace
