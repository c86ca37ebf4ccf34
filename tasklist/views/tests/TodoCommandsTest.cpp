// The To Do view's commands: copy, cut and paste within the process and with another one, hostile
// clipboard blocks, delete with undo, and purge.
#include <cstring>
#include <fstream>
#include <atomic>
#include <thread>

#include "outside/xport50/CClipboardData.h"
#include "outside/xport50/CTodoClipboardData.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ipc/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "tasklist/dialogs/CTodoPropertySheet.h"
#include "tasklist/module/TaskListResource.h"
#include "tasklist/views/tests/TodoViewFixture.h"
#include "testing/TestHome.h"

using namespace todo_test;

namespace {

// Runs the peer program with its arguments; its exit code.
DWORD runPeer(const std::string& arguments) {
  // The path is built from the test binary directory and quoted so that a path with spaces stays
  // one argument. CreateProcess takes a writable command line, hence data() on a non-const string.
  std::string command = "\"" + std::string(SKARN_TEST_BIN_DIR) + "/TodoClipPeer\" " + arguments;
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The codes 98 (not started), 97 (not finished within 20 seconds) and 99 (exit code unreadable)
  // sit above the peer's own codes, which are 0 to 4 and 9.
  if (!CreateProcess(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 98;
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) return 97;
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// Puts raw bytes on the clipboard as the To Do format, as any process could.
void putBlock(const std::string& bytes) {
  // Once SetClipboardData accepts the block, the clipboard owns it, so it is not freed here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  // An ASSERT in a void helper only returns from the helper; the calling test goes on.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CTodoClipboardData::RegisterClipboardFormatA(), block);
  CloseClipboard();
}

std::string clipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  // This reads the plain-text rendering the copy command also places, not the private To Do
  // format.
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

class TodoCommandsTest : public TodoViewTest {
 protected:
  void SetUp() override {
    TodoViewTest::SetUp();
    skarn::DialogScript::clear();
    // The three records have priorities 1 to 3 and categories 1, 2 and 2, and the third is
    // completed. They are added before start() so the view loads them.
    add({"Call the bank", 1, DueInDays(1), 1, FALSE, "Statement"});
    add({"Renew passport", 2, DueInDays(9), 2});
    add({"Water the plants", 3, kNoDueDate, 2, TRUE});
    start();
    // Privacy is set to show, so no record is masked during these tests.
    m_view->SendMessage(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_SHOW, 0);
    pump();
  }
  void command(UINT id) {
    m_view->SendMessage(WM_COMMAND, id);
    pump();
  }
  // Runs a command that shows one message box, pressing OK; the box's text.
  std::string commandWithMessage(UINT id) {
    // Boxes left by earlier commands are drained first, so back() below can only be this command's
    // box.
    skarn::DialogScript::takeMessageBoxes();
    skarn::DialogScript::expect({"", nullptr, IDOK});
    command(id);
    // Zero pending means the one scripted OK was consumed, so exactly one box appeared.
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    auto boxes = skarn::DialogScript::takeMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().second;
  }
};

TEST_F(TodoCommandsTest, CopyPutsTextAndRecordsAndPasteAddsThemUnderTheCategoryShown) {
  selectOnly(0);
  list().SelectItem(1, TRUE);
  command(ID_TODO_COPY);
  const std::string text = clipboardText();
  // Position 0 means the text starts with a line break and then the first selected record's
  // Description line.
  EXPECT_EQ(text.find("\r\nDescription: Call the bank\r\nPriority: 1"), 0u) << text;
  EXPECT_NE(text.find("\r\nDescription: Renew passport"), std::string::npos) << text;

  command(ID_TODO_PASTE);
  // Two records were copied, so 3 + 2 = 5.
  EXPECT_EQ(table().GetRecordCount(), 5);
  EXPECT_EQ(list().GetItemCount(), 5);
  // With all categories shown, pasted records are unfiled.
  CTodoIterator records(&table());
  CTodoRecord pasted(&table());
  // Pasted records are appended, so index 3 is the first one pasted. GetAt returns 0 on success.
  ASSERT_EQ(records.GetAt(pasted, 3), 0);
  CString description;
  pasted.GetField(eTodoDescription, description);
  EXPECT_EQ(description, "Call the bank");
  EXPECT_EQ(pasted.GetCatMemberField().GetCount(), 0);

  // With category 2 shown, the copy of its first row lands at index 5 and is filed under category
  // 2.
  chooseCategory(2);
  selectOnly(0);
  command(ID_TODO_COPY);
  command(ID_TODO_PASTE);
  ASSERT_EQ(records.GetAt(pasted, 5), 0);
  EXPECT_TRUE(pasted.IsInCategory(2));
}

TEST_F(TodoCommandsTest, RecordsTravelToAndFromAnotherProcessByValue) {
  selectOnly(0);
  list().SelectItem(1, TRUE);
  command(ID_TODO_COPY);
  const auto file = skarn::testing::TestHome::current()->path() / "peer.txt";
  // The peer reads the clipboard from its own process and writes one description per line, in
  // clipboard order.
  ASSERT_EQ(runPeer("get \"" + file.string() + "\""), 0u);
  std::ifstream in(file);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "Call the bank");
  EXPECT_EQ(second, "Renew passport");

  // put replaces the clipboard with two records made in the peer, and pasting them gives 3 + 2 =
  // 5.
  ASSERT_EQ(runPeer("put"), 0u);
  command(ID_TODO_PASTE);
  const auto items = shown();
  EXPECT_NE(std::find(items.begin(), items.end(), "Peer one"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "Peer two"), items.end());
  EXPECT_EQ(table().GetRecordCount(), 5);
}

TEST_F(TodoCommandsTest, APasteIntoTheDueListMakesFutureTasksDueTodayAtMidnightGmt) {
  selectOnly(0);
  list().SelectItem(2, TRUE);  // one due tomorrow, one undated
  command(ID_TODO_COPY);
  // The option alone does not reach the view; WM_MODULE_PREFS_CHANGED makes it take the new
  // setting.
  m_host.options().SetTodoShowDueItemsOnly(TRUE);
  m_view->SendMessage(WM_MODULE_PREFS_CHANGED);
  command(ID_TODO_PASTE);
  CTodoIterator records(&table());
  CTodoRecord pasted(&table());
  // The pasted copy of the record due tomorrow now has today's date. The undated copy at index 4
  // stays undated.
  ASSERT_EQ(records.GetAt(pasted, 3), 0);
  EXPECT_EQ(pasted.GetDueDate(), DueInDays(0));
  ASSERT_EQ(records.GetAt(pasted, 4), 0);
  EXPECT_EQ(pasted.GetDueDate(), kNoDueDate);
  const auto items = shown();
  // The original, due tomorrow, is hidden in the due-only list, so only the copy dated today is
  // shown.
  EXPECT_EQ(std::count(items.begin(), items.end(), "Call the bank"), 1);  // the copy, due today
}

TEST_F(TodoCommandsTest, AHostileClipboardBlockIsRefusedBeforeAnyRecordIsRead) {
  // This produces the DWORD's four bytes in the machine's byte order, which is little-endian on
  // x86 Windows.
  auto le32 = [](DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"a count the block cannot hold", le32(100000) + std::string(16, '\0'),
       "The records on the clipboard could not be read."},
      {"a count of 2^32-1", le32(0xFFFFFFFF), "The records on the clipboard could not be read."},
      {"an entry longer than the block", le32(1) + le32(4000) + le32(0x746F646F) + std::string(8, 'x'),
       "Some records could not be pasted."},
      {"an entry of another table kind", le32(1) + le32(16) + le32(0x64617465) + std::string(8, 'x'),
       "Some records could not be pasted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putBlock(c.bytes);
    EXPECT_EQ(commandWithMessage(ID_TODO_PASTE), c.message);
    // For every case the table and the list still hold the three starting records, so nothing was
    // pasted.
    EXPECT_EQ(table().GetRecordCount(), 3);
    EXPECT_EQ(list().GetItemCount(), 3);
  }
}

TEST_F(TodoCommandsTest, CutDeletesOnlyWhatReachedTheClipboard) {
  // With confirmation off, no delete prompt needs a scripted answer.
  m_host.options().SetConfirmOnDelete(FALSE);
  selectOnly(1);
  // Another thread holds the clipboard open: the copy fails and nothing is deleted.
  std::atomic<bool> open{false}, release{false};
  // The holder keeps the clipboard open so that the view's OpenClipboard fails. The cut runs only
  // once open is set, and release lets the holder close afterwards.
  std::thread holder([&] {
    OpenClipboard(nullptr);
    open = true;
    while (!release) Sleep(1);
    CloseClipboard();
  });
  while (!open) Sleep(1);
  command(ID_TODO_CUT);
  release = true;
  holder.join();
  EXPECT_EQ(list().GetItemCount(), 3);
  EXPECT_FALSE(table().GetRecordCount() != 3);

  // With the clipboard free, the cut copies the row and only then deletes it.
  command(ID_TODO_CUT);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Call the bank", "Water the plants"}));
  EXPECT_NE(clipboardText().find("Renew passport"), std::string::npos);
}

TEST_F(TodoCommandsTest, DeleteAndUndoBringTheRecordsAndTheirCategoryBack) {
  m_host.options().SetConfirmOnDelete(FALSE);
  chooseCategory(2);
  selectOnly(0);
  // Category 2 shows "Renew passport" and "Water the plants"; deleting the first moves the
  // selection to the row that remains.
  command(ID_TODO_DELETE);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Water the plants"}));
  EXPECT_EQ(selected(), "Water the plants");
  chooseCategory(-3);
  // Undo brings the view back to the deleted records' category, even though another category was
  // chosen after the delete.
  command(ID_TODO_UNDO);
  EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), 2);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Renew passport", "Water the plants"}));
  // Deleting everything leaves an empty card and a disabled Edit button.
  list().SelectAllItems(TRUE);
  // Everything shown in category 2 is deleted, leaving nothing selected.
  command(ID_TODO_DELETE);
  EXPECT_EQ(list().GetItemCount(), 0);
  EXPECT_EQ(m_view->Card().GetCardText(), "");
  EXPECT_FALSE(m_view->EditButton().IsWindowEnabled());
}

TEST_F(TodoCommandsTest, PurgeArchivesOrDeletesCompletedRecordsOfEveryCategory) {
  chooseCategory(1);
  skarn::DialogScript::expect({"Purge Completed To Do Items", nullptr, IDOK});
  // The purge is started from category 1, yet it reaches the completed record at index 2, which is
  // in category 2.
  command(ID_TODO_PURGE);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  CTodoIterator records(&table());
  CTodoRecord record(&table());
  ASSERT_EQ(records.GetAt(record, 2), 0);
  EXPECT_TRUE(record.IsArchived());  // the desktop archives by default
  chooseCategory(-3);
  // The archived record no longer appears, so two of the three records are listed.
  EXPECT_EQ(list().GetItemCount(), 2);
}

}  // namespace

namespace {

// Types a description into the open edit sheet.
void typeDescription(HWND sheetWindow, const char* text) {
  // FromHandlePermanent yields null for a handle without a permanent CWnd, and dynamic_cast yields
  // null for any other class. The ASSERT stops the helper in either case.
  auto* sheet = dynamic_cast<CTodoPropertySheet*>(CWnd::FromHandlePermanent(sheetWindow));
  ASSERT_NE(sheet, nullptr);
  CPageGeneral& general = sheet->General();
  general.m_editDescription.SetFocus();
  // Selecting all of the text makes the typed text replace it instead of being inserted.
  general.m_editDescription.SendMessage(EM_SETSEL, 0, -1);
  skarn::Headless::typeText(text);
  // Pumping lets the edit control process the typed keys before the sheet is closed.
  pump();
}

TEST_F(TodoCommandsTest, NewAndEditRunTheSheetAndSelectTheirRecord) {
  chooseCategory(2);
  skarn::DialogScript::expect(
      {"New To Do", [](HWND sheet) { typeDescription(sheet, "Pick up the keys"); }, IDOK});
  command(ID_TODO_NEW);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  // One record is added to the three.
  EXPECT_EQ(table().GetRecordCount(), 4);
  EXPECT_EQ(selected(), "Pick up the keys");
  EXPECT_EQ(m_view->Card().GetCardText().Find("Pick up the keys"), 0) << m_view->Card().GetCardText();

  const auto items = shown();
  // The row is looked up in the current display order instead of assuming its index.
  selectOnly(static_cast<int>(std::find(items.begin(), items.end(), "Renew passport") - items.begin()));
  skarn::DialogScript::expect(
      {"Edit To Do", [](HWND sheet) { typeDescription(sheet, "Renew both passports"); }, IDOK});
  command(ID_TODO_EDIT);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(selected(), "Renew both passports");
  EXPECT_EQ(table().GetRecordCount(), 4);

  // Cancelled, the sheet changes nothing and the selection stays.
  skarn::DialogScript::expect({"New To Do", nullptr, IDCANCEL});
  command(ID_TODO_NEW);
  EXPECT_EQ(table().GetRecordCount(), 4);
  EXPECT_EQ(selected(), "Renew both passports");

  // The edited record gone from the table while the sheet was open (purged meanwhile): what was
  // typed is stored once, as a new record with the old one's other fields, and selected.
  skarn::DialogScript::expect({"Edit To Do",
                               [this](HWND sheet) {
                                 typeDescription(sheet, "Renew all passports");
                                 CTodoIterator walk(&table());
                                 CTodoRecord record(&table());
                                 // Every record with the old description is marked deleted, and
                                 // the purge must then remove exactly one.
                                 for (int rc = walk.FindFirst(record); rc == 0; rc = walk.FindNext(record)) {
                                   CString text;
                                   record.GetDescription(text);
                                   if (text == "Renew both passports") record.SetStatus(eStatusDeleted);
                                 }
                                 ASSERT_EQ(table().PurgeDeletedRecords(), 1);
                               },
                               IDOK});
  command(ID_TODO_EDIT);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  // The count stays at 4 because the stored edit replaces the purged record.
  EXPECT_EQ(table().GetRecordCount(), 4);
  EXPECT_EQ(selected(), "Renew all passports");
  EXPECT_EQ(m_view->Card().GetCardText().Find("Renew all passports"), 0) << m_view->Card().GetCardText();

  // New in the Edit sheet stores the edit and starts a new record; after OK that one is selected.
  chooseCategory(-3);  // the new record is unfiled
  skarn::DialogScript::expect({"Edit To Do",
                               [](HWND sheet) {
                                 typeDescription(sheet, "Renew the passports");
                                 ::SendMessage(sheet, WM_COMMAND, IDC_TODO_SHEET_NEW, 0);
                                 typeDescription(sheet, "Book the photos");
                               },
                               IDOK});
  command(ID_TODO_EDIT);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  // "Book the photos" is the only new record; "Renew the passports" overwrites the record being
  // edited.
  EXPECT_EQ(table().GetRecordCount(), 5);
  EXPECT_EQ(selected(), "Book the photos");
  const auto after = shown();
  EXPECT_NE(std::find(after.begin(), after.end(), "Renew the passports"), after.end())
      << "the edit is stored";
}

}  // namespace
