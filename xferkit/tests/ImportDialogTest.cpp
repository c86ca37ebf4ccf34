// "Specify Import Fields" on the headless display, driven by injected input through the scripted
// responder: the saved order, dragging labels, ticking, scanning records, reset, filler rows, and
// the import OK runs. Each dialog leaves a screenshot in <build>/test-output/xferkit/.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "outside/tuvocmn/Settings.h"
#include "platform/ui/Headless.h"
#include "testing/fakes/deskapp/TestHost.h"
#include "xferkit/CImpFlds.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/tests/XferTestSupport.h"

namespace {

using skarn::DialogScript;
using skarn::Headless;

// Every scripted step answers this caption.
constexpr const char* kCaption = "Specify Import Fields";
constexpr int kCheckX = 8;   // inside a row's check box
constexpr int kLabelX = 60;  // on a row's label

// Reads the text of every row of a list box, top to bottom.
std::vector<std::string> rowTexts(HWND list) {
  std::vector<std::string> out;
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

// Each row's item data points at its field's ImportFlds; filler rows hold nullptr.
ImportFlds* rowField(HWND list, int row) {
  return reinterpret_cast<ImportFlds*>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
}

std::string itemText(HWND dialog, int id) {
  char text[128] = {};
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Centre of a control in screen coordinates, taken from GetWindowRect.
POINT centreOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class ImportDialog : public ::testing::Test {
 protected:
  // Declared before host, so prepareForHost() runs before the TestHost is built.
  bool prepared = (xfertest::prepareForHost(), true);
  skarn::testing::TestHost host;
  CAddressTable table;
  CString data;

  void SetUp() override { table.GetCategoryManager()->Add("Friends", 2); }
  void TearDown() override { DialogScript::clear(); }

  // Steps of the scripted responder for the dialog: each act runs when the dialog is idle; the last
  // one presses `button`.
  void script(std::vector<std::function<void(HWND)>> acts, int button) {
    for (size_t i = 0; i < acts.size(); ++i) {
      // Only the last step carries the button. Earlier steps pass 0, so the dialog stays open for
      // the next one.
      DialogScript::expect({kCaption, acts[i], i + 1 == acts.size() ? button : 0});
    }
  }
  static HWND fields(HWND dialog) { return ::GetDlgItem(dialog, IDC_IMPORT_FIELD_LIST); }
  static HWND columns(HWND dialog) { return ::GetDlgItem(dialog, IDC_IMPORT_DATA_LIST); }
  static CString savedOrder() {
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    GetSettingString("Address Book", "1000_ImportOrder", buffer, &size, "");
    return buffer;
  }
};

TEST_F(ImportDialog, SavedOrderDragTickScanAndImport) {
  // Saved order: Last Name at position 1, First Name at 0, and Title at 2 and skipped. The list
  // therefore opens First Name, Last Name, Title, with Title skipped.
  WriteSettingString("Address Book", "1000_ImportOrder", "1,0|0,0|2,1");
  data = xfertest::writeFile("C:\\Import\\people.csv", "Smith,Ann,Dr\r\nJones,Bob,Mr\r\nLee,Kim,Ms\r\n");
  // Set to a failure first, so the check below proves the constructor reported IMP_OK.
  ImpError result = IMP_BAD_DATA;
  CImpFlds dialog(&host, 0, nullptr, &data, &table, kCategoryAll, result);
  ASSERT_EQ(result, IMP_OK);

  std::vector<std::string> shown, afterDrag, scanned;
  int titleSkipAtStart = -1, titleSkipAfterClick = -1;
  std::string recordAtStart, recordAfterScan, recordAfterArrowBack;
  BOOL nextAtStart = FALSE, prevAtStart = TRUE, nextAtEnd = TRUE;
  script({[&](HWND h) {
            shown = rowTexts(fields(h));
            // Row 2 is Title; its skip flag of 1 comes from the saved order.
            titleSkipAtStart = rowField(fields(h), 2)->m_skip;
            // At the start, record 1 is shown, Previous is disabled and Next is enabled.
            recordAtStart = itemText(h, IDC_IMPORT_RECORD_LABEL);
            nextAtStart = ::IsWindowEnabled(::GetDlgItem(h, IDC_IMPORT_NEXT));
            prevAtStart = ::IsWindowEnabled(::GetDlgItem(h, IDC_IMPORT_PREVIOUS));
            // "Last Name" (row 1) dragged onto row 0 lines it up with "Smith".
            Headless::drag(xfertest::rowPoint(fields(h), 1, kLabelX),
                           xfertest::rowPoint(fields(h), 0, kLabelX));
          },
          [&](HWND h) {
            afterDrag = rowTexts(fields(h));
            // Clicking Title's box sets its skip to 0, so the title column is imported.
            Headless::click(xfertest::rowPoint(fields(h), 2, kCheckX).x,
                            xfertest::rowPoint(fields(h), 2, kCheckX).y);
            // Two clicks apart on the owner-drawn button: at one point they would make a double click.
            const POINT next = centreOf(::GetDlgItem(h, IDC_IMPORT_NEXT));
            Headless::click(next.x, next.y);
            // Two Next clicks move from record 1 to record 3, the last, which disables Next.
            Headless::click(next.x - 6, next.y);
          },
          [&](HWND h) {
            titleSkipAfterClick = rowField(fields(h), 2)->m_skip;
            // The data list now shows record 3's columns: Lee, Kim, Ms.
            scanned = rowTexts(columns(h));
            recordAfterScan = itemText(h, IDC_IMPORT_RECORD_LABEL);
            nextAtEnd = ::IsWindowEnabled(::GetDlgItem(h, IDC_IMPORT_NEXT));
            // The left arrow key on the focused scan button steps back.
            ::SetFocus(::GetDlgItem(h, IDC_IMPORT_PREVIOUS));
            Headless::pressKey(VK_LEFT);
          },
          [&](HWND h) {
            // The arrow key stepped back one record, from 3 to 2.
            recordAfterArrowBack = itemText(h, IDC_IMPORT_RECORD_LABEL);
            xfertest::screenshot(h, "import-fields");
          }},
         IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);

  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
            (std::vector<std::string>{"First Name", "Last Name", "Title"}));
  EXPECT_EQ(titleSkipAtStart, 1);
  EXPECT_EQ(recordAtStart, "Record 1");
  EXPECT_TRUE(nextAtStart);
  EXPECT_FALSE(prevAtStart);
  // The drag swapped only rows 0 and 1; the row count is unchanged.
  EXPECT_EQ(std::vector<std::string>(afterDrag.begin(), afterDrag.begin() + 3),
            (std::vector<std::string>{"Last Name", "First Name", "Title"}));
  EXPECT_EQ(afterDrag.size(), shown.size());
  EXPECT_EQ(titleSkipAfterClick, 0);
  EXPECT_EQ(std::vector<std::string>(scanned.begin(), scanned.begin() + 3),
            (std::vector<std::string>{"Lee", "Kim", "Ms"}));
  EXPECT_EQ(recordAfterScan, "Record 3");
  EXPECT_FALSE(nextAtEnd);
  EXPECT_EQ(recordAfterArrowBack, "Record 2");

  const auto got = xfertest::addresses(table);
  ASSERT_EQ(got.size(), 3u);
  // After the drag, column 0 feeds Last Name and column 1 feeds First Name, and the ticked Title
  // brings in Dr and Ms.
  EXPECT_EQ(got[0].last, "Smith");
  EXPECT_EQ(got[0].first, "Ann");
  EXPECT_EQ(got[0].title, "Dr");
  EXPECT_EQ(got[2].title, "Ms");
  // OK saves the new order: Last Name, First Name and Title at positions 0 to 2, none skipped.
  EXPECT_EQ(savedOrder().Left(12).str(), "0,0|1,0|2,0|");
  EXPECT_GE(host.receivedCount(WM_DESKTOP_GET_CURRENT_USER), 2);
}

// Dragging row 5's label onto row 2 swaps those two rows and leaves every other row where it was.
TEST_F(ImportDialog, DraggingALabelExchangesOnlyTheTwoRows) {
  data = xfertest::writeFile("C:\\Import\\one.csv", "a,b,c,d,e,f,g\r\n");
  ImpError result;
  CImpFlds dialog(&host, 0, nullptr, &data, &table, kCategoryAll, result);
  std::vector<std::string> before, after;
  script({[&](HWND h) {
            before = rowTexts(fields(h));
            Headless::drag(xfertest::rowPoint(fields(h), 5, kLabelX),
                           xfertest::rowPoint(fields(h), 2, kLabelX));
          },
          [&](HWND h) { after = rowTexts(fields(h)); }},
         IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::string> expected = before;
  std::swap(expected[2], expected[5]);
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(xfertest::addresses(table).empty()) << "Cancel imports nothing";
  EXPECT_EQ(savedOrder(), "") << "Cancel saves no order";
}

TEST_F(ImportDialog, ACheckBoxChangesOnlyWhenReleasedOverItself) {
  data = xfertest::writeFile("C:\\Import\\one.csv", "a,b,c\r\n");
  ImpError result;
  CImpFlds dialog(&host, 0, nullptr, &data, &table, kCategoryAll, result);
  // Where the press on row 0's box is released, and row 0's skip flag afterwards.
  struct Gesture {
    const char* name;
    int releaseRow;
    int releaseX;
    int skipAfter;
  };
  // Only a release over the pressed box toggles skip from 0 to 1. A release on another box or on
  // the label leaves it at 0.
  const Gesture gestures[] = {
      {"released on its own box", 0, kCheckX, 1},
      {"released on another row's box", 1, kCheckX, 0},
      {"released on its own label", 0, kLabelX, 0},
  };
  std::vector<int> skips;
  std::vector<std::function<void(HWND)>> acts;
  for (const Gesture& g : gestures) {
    // Each gesture first sets row 0's skip to 0, then presses on its box and releases at the
    // case's point; the following step records the flag.
    acts.push_back([&, g](HWND h) {
      rowField(fields(h), 0)->m_skip = 0;
      const POINT from = xfertest::rowPoint(fields(h), 0, kCheckX);
      const POINT to = xfertest::rowPoint(fields(h), g.releaseRow, g.releaseX);
      Headless::moveMouse(from.x, from.y);
      Headless::mouseDown();
      Headless::moveMouse(to.x, to.y);
      Headless::mouseUp();
    });
    acts.push_back([&](HWND h) { skips.push_back(rowField(fields(h), 0)->m_skip); });
  }
  script(acts, IDCANCEL);
  dialog.DoModal();
  ASSERT_EQ(skips.size(), std::size(gestures));
  for (size_t i = 0; i < skips.size(); ++i) EXPECT_EQ(skips[i], gestures[i].skipAfter) << gestures[i].name;
}

TEST_F(ImportDialog, ExtraColumnsGetFillerRowsAndResetRestoresTheOrder) {
  // 25 columns for 21 fields: four empty rows below the fields, which take no column.
  std::string row;
  // Builds "c0,c1,...,c24": one row of 25 columns.
  for (int c = 0; c < 25; ++c) row += (c ? "," : "") + std::string("c") + std::to_string(c);
  data = xfertest::writeFile("C:\\Import\\wide.csv", row + "\r\n");
  ImpError result;
  CImpFlds dialog(&host, 0, nullptr, &data, &table, kCategoryAll, result);
  int fieldRows = 0, dataRows = 0, fillers = 0;
  BOOL nextEnabled = TRUE;
  std::vector<std::string> afterReset;
  int skipAfterReset = -1;
  script({[&](HWND h) {
            fieldRows = static_cast<int>(::SendMessage(fields(h), LB_GETCOUNT, 0, 0));
            dataRows = static_cast<int>(::SendMessage(columns(h), LB_GETCOUNT, 0, 0));
            // Filler rows are the ones with no ImportFlds behind them.
            for (int r = 0; r < fieldRows; ++r) fillers += rowField(fields(h), r) == nullptr;
            nextEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_IMPORT_NEXT));
            Headless::drag(xfertest::rowPoint(fields(h), 1, kLabelX),
                           xfertest::rowPoint(fields(h), 0, kLabelX));
            // Together with the drag, a click on row 3's box; Reset must undo both.
            const POINT box = xfertest::rowPoint(fields(h), 3, kCheckX);
            Headless::click(box.x, box.y);
          },
          [&](HWND h) {
            const POINT reset = centreOf(::GetDlgItem(h, IDC_IMPORT_RESET));
            Headless::click(reset.x, reset.y);
          },
          [&](HWND h) {
            afterReset = rowTexts(fields(h));
            skipAfterReset = rowField(fields(h), 3)->m_skip;
            xfertest::screenshot(h, "import-fields-wide");
          }},
         IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // There are 25 rows in each list: 21 fields plus four fillers, against 25 columns.
  EXPECT_EQ(fieldRows, 25);
  EXPECT_EQ(dataRows, 25);
  EXPECT_EQ(fillers, 4);
  EXPECT_FALSE(nextEnabled) << "one record: nothing to scan";
  EXPECT_EQ(afterReset[0], "Last Name");
  EXPECT_EQ(afterReset[1], "First Name");
  EXPECT_EQ(skipAfterReset, 0);
  const auto got = xfertest::addresses(table);
  ASSERT_EQ(got.size(), 1u);
  // After Reset, the default order maps column 0 to Last Name and column 18 to the note.
  EXPECT_EQ(got[0].last, "c0");
  EXPECT_EQ(got[0].note, "c18");
}

TEST_F(ImportDialog, AnOrderThatCannotBePlacedOpensWithTheDefaultOrder) {
  // Each order is rejected: three fields at one position, a negative position, and a position out
  // of range.
  for (const char* order : {"0,0|0,0|0,0", "-3,0|1,0", "0,0|99999,0"}) {
    WriteSettingString("Address Book", "1000_ImportOrder", order);
    data = xfertest::writeFile("C:\\Import\\one.csv", "a,b\r\n");
    ImpError result;
    CImpFlds dialog(&host, 0, nullptr, &data, &table, kCategoryAll, result);
    std::vector<std::string> shown;
    script({[&](HWND h) { shown = rowTexts(fields(h)); }}, IDCANCEL);
    dialog.DoModal();
    // All 21 field rows appear in the default order; two columns need no fillers.
    ASSERT_EQ(shown.size(), 21u) << order;
    EXPECT_EQ(shown[0], "Last Name") << order;
  }
}

TEST_F(ImportDialog, WithoutAUserNoOrderIsReadOrSaved) {
  // Without a current user, the order saved under "0_ImportOrder" is not used, and OK saves none.
  host.clearCurrentUser();
  WriteSettingString("Address Book", "0_ImportOrder", "1,0|0,0");
  data = xfertest::writeFile("C:\\Import\\one.csv", "Smith,Ann\r\n");
  ImpError result;
  CImpFlds dialog(&host, 0, nullptr, &data, &table, kCategoryAll, result);
  std::vector<std::string> shown;
  script({[&](HWND h) { shown = rowTexts(fields(h)); }}, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shown[0], "Last Name");
  EXPECT_EQ(xfertest::addresses(table)[0].last, "Smith");
  EXPECT_EQ(savedOrder(), "");
}

TEST_F(ImportDialog, LongColumnsAreCutBetweenCharacters) {
  std::string text;
  while (text.size() < 600) text += "ä€𝄞";
  data = xfertest::writeFile("C:\\Import\\long.csv", "\"" + text + "\"\r\n");
  ImpError result;
  CImpFlds dialog(&host, 0, nullptr, &data, &table, kCategoryAll, result);
  std::string shown;
  script({[&](HWND h) {
           char buffer[1024] = {};
           ::SendMessage(columns(h), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
           shown = buffer;
         }},
         IDCANCEL);
  dialog.DoModal();
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), text.size());
  EXPECT_EQ(text.compare(0, shown.size(), shown), 0) << "a prefix of the column";
  const unsigned char next = static_cast<unsigned char>(text[shown.size()]);
  // A byte whose top bits are 10 (byte & 0xC0 == 0x80) continues a UTF-8 character, so the first
  // byte left out must not be one.
  EXPECT_NE(next & 0xC0, 0x80) << "the cut falls before a character, not inside one";
}

TEST(SubImportDialog, EditsTheOrderStringAndImportsNothing) {
  xfertest::prepareForHost();
  skarn::testing::TestHost host;
  CMemoTable table;
  const CString data = xfertest::writeFile("C:\\Import\\memo.csv", "1,Ideas,the memo\r\n");
  // Field 0 (Memo) is at position 2, field 1 (Private) at 0 and skipped, and field 2 (Category) at
  // 1, giving the rows Private, Category, Memo.
  CString order = "2,0|0,1|1,0";
  ImpError result;
  CSubImpFlds dialog(&host, 0, nullptr, const_cast<CString*>(&data), &table, kCategoryAll, result, order);
  ASSERT_EQ(result, IMP_OK);
  std::vector<std::string> shown;
  DialogScript::expect(
      {kCaption, [&](HWND h) { shown = rowTexts(::GetDlgItem(h, IDC_IMPORT_FIELD_LIST)); }, IDOK});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
            (std::vector<std::string>{"Private", "Category", "Memo"}));
  CString out;
  dialog.GetFieldOrder(out);
  // Nothing was moved, so OK returns the order unchanged, and no memo is imported.
  EXPECT_EQ(out.str(), "2,0|0,1|1,0");
  EXPECT_TRUE(xfertest::memos(table).empty());
}

}  // namespace
