/*
 * Tests the import and export plumbing of the To Do and Date Book transfers. CFileTypeArray builds
 * an application's file kinds from its fixed kinds plus the template files found in a folder, and
 * answers lookups by extension and a combined dialog filter. CTodoDataTransfer turns a record into
 * tab-separated text under a matching header. CTodoClipboardData writes records into a memory
 * block sized by GetBlockSize and reads them back; it refuses blocks that are cut short or whose
 * counts and sizes do not fit. The last test passes a block through the system clipboard to a
 * separate peer process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside/tabula50/CDbIterator.h"
#include "outside/xport50/Xport50.h"
#include "outside/xport50/tests/TodoClipboardFixture.h"
#include "platform/base/Base.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/PathMap.h"
#include "platform/base/Roots.h"
#include "platform/ipc/Clipboard.h"

namespace {

TEST(FileTypeArray, TypesPerApplicationWithTemplatesInEitherArgumentOrder) {
  auto folder = skarn::Roots::data() / "Ann";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Contacts.TVD") << "template";
  std::ofstream(folder / "Agenda.TVD") << "template";
  std::ofstream(folder / "Other.TPT") << "template";
  std::string dir = skarn::PathMap::toWindows(folder);

  CFileTypeArray date(eXportDateBook);
  // Three fixed Date Book kinds plus the two .TVD templates give 5. Other.TPT has another
  // extension, so it is left out.
  ASSERT_EQ(5, date.SetArray(dir.c_str(), "TVD", 1));
  EXPECT_EQ(eFileTypeDateArchive, date.GetAt(0)->GetKind());
  EXPECT_EQ(eFileTypeVCalendar, date.GetAt(1)->GetKind());
  EXPECT_EQ(eFileTypeVCalendar, date.GetAt(2)->GetKind());
  // Templates follow the fixed kinds in name order, Agenda before Contacts, and each gets a
  // catch-all filter.
  EXPECT_EQ(eFileTypeTemplate, date.GetAt(3)->GetKind());
  EXPECT_STREQ("Agenda (*.*)|*.*|", date.GetAt(3)->GetFilter().GetString());
  EXPECT_EQ(dir + "\\Contacts.TVD", std::string(date.GetAt(4)->GetPath().GetString()));
  EXPECT_EQ(nullptr, date.GetAt(5));
  // Extension lookup ignores case and a leading dot. An unknown or empty extension gives -1.
  EXPECT_EQ(1, date.GetFileType("VCS"));
  EXPECT_EQ(2, date.GetFileType(".ics"));
  EXPECT_EQ(0, date.GetFileType("dba"));
  EXPECT_EQ(-1, date.GetFileType("csv"));
  EXPECT_EQ(-1, date.GetFileType(""));
  EXPECT_STREQ(
      "Date Book Archive (*.dba)|*.dba|vCal File (*.vcs)|*.vcs|iCalendar File (*.ics)|*.ics|"
      "Agenda (*.*)|*.*|Contacts (*.*)|*.*||",
      date.GetFilter().GetString());

  CFileTypeArray todo(ePimToDo);
  // The To Do array takes the extension first and the folder second; no .TPT file other than
  // Other.TPT is present, so 2 is its archive plus that template.
  ASSERT_EQ(2, todo.SetArray("TPT", dir.c_str(), 1));  // the To Do order: extension first
  EXPECT_EQ(eFileTypeToDoArchive, todo.GetAt(0)->GetKind());
  EXPECT_EQ(0, todo.GetFileType("TDA"));

  CFileTypeArray exportTypes(eXportDateBook);
  // With no folder and no extension, only the archive kind remains, and the filter closes with the
  // extra "|".
  ASSERT_EQ(1, exportTypes.SetArray("", "", 0));
  EXPECT_STREQ("Date Book Archive (*.dba)|*.dba||", exportTypes.GetFilter().GetString());
}

TEST(TodoDataTransfer, HeaderAndDataLineUpFieldByField) {
  CTodoTable table;
  table.GetCategoryManager()->Add("Errands");
  CTodoRecord r(&table);
  ASSERT_EQ(0, table.AppendRecord(r));
  r.SetDescription("Pay\trent");
  r.SetPriority(2);
  r.SetDueDate(xport_test_clip::gmtDate(2026, 3, 1));
  r.SetBool(eTodoPrivate, TRUE);
  r.ReplaceCatID(0, table.GetCategoryManager()->GetIDbyName("Errands"));
  r.SetNote("Bank\r\ntransfer");
  EXPECT_STREQ("Description\tPriority\tDue Date\tCompleted\tPrivate\tCategory\tNote",
               CTodoDataTransfer::FormatHeader().GetString());
  // The data line starts with a tab, the tab inside the description becomes a space, and the note
  // keeps its CR LF.
  EXPECT_STREQ("\tPay rent\t2\t2026-03-01\tNo\tYes\tErrands\tBank\r\ntransfer",
               CTodoDataTransfer::FormatData(&r).GetString());

  CTodoRecord bare(&table);
  ASSERT_EQ(0, table.AppendRecord(bare));
  bare.SetDescription("Call");
  bare.SetCompleted(TRUE);
  // A record with nothing set gives priority 1, an empty due date and the category "Unfiled".
  EXPECT_STREQ("\tCall\t1\t\tYes\tNo\tUnfiled\t", CTodoDataTransfer::FormatData(&bare).GetString());
}

TEST(TodoClipboardData, RecordsRoundTripThroughAGlobalBlock) {
  xport_test_clip::TwoTasks source;
  LONG size = CTodoClipboardData::GetBlockSize(source.records, 2);
  ASSERT_GT(size, 8);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, SIZE_T(size));
  {
    CClipboardData data(block);
    CTodoClipboardData writer(data);
    ASSERT_TRUE(writer.WriteRecord(source.records[0]));
    ASSERT_TRUE(writer.WriteRecord(source.records[1]));
    // The block was sized for exactly the two records, so a third write finds no room.
    EXPECT_FALSE(writer.WriteRecord(source.records[0]));  // the block is full
    EXPECT_EQ(2, writer.GetRecordCount());
  }
  CTodoTable target;
  EXPECT_EQ(2, xport_test_clip::pasteAll(block, target));
  EXPECT_TRUE(xport_test_clip::sameTasks(source, target));
  GlobalFree(block);
}

TEST(TodoClipboardData, ShortOversizedAndHostileBlocksAreRefused) {
  xport_test_clip::TwoTasks source;
  std::vector<BYTE> good(size_t(CTodoClipboardData::GetBlockSize(source.records, 2)));
  {
    CClipboardData data(good.data(), DWORD(good.size()));
    CTodoClipboardData writer(data);
    ASSERT_TRUE(writer.WriteRecord(source.records[0]));
    ASSERT_TRUE(writer.WriteRecord(source.records[1]));
  }
  // The block starts with a 4-byte record count; this copy overwrites only that count.
  auto withCount = [&](DWORD count) {
    std::vector<BYTE> b = good;
    std::memcpy(b.data(), &count, 4);
    return b;
  };
  // Bytes 4 to 8 hold the first entry's size, which the reader checks against the block and
  // against the entry header.
  auto entrySize = [&](DWORD size) {
    std::vector<BYTE> b = good;
    std::memcpy(b.data() + 4, &size, 4);
    return b;
  };
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    int readable;  // records read before the refusal
  } cases[] = {
      {"empty", {}, 0},
      {"count only, cut", {2, 0}, 0},
      {"cut inside the second record", std::vector<BYTE>(good.begin(), good.end() - 3), 1},
      {"count beyond the block", withCount(0x7FFFFFFF), 0},
      {"count of three", withCount(3), 2},
      {"entry claims more than the block", entrySize(0xFFFFFFF0), 0},
      {"entry claims less than its header", entrySize(4), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> bytes = c.bytes;
    // An empty case hands the reader a null pointer with length zero.
    CClipboardData data(bytes.empty() ? nullptr : bytes.data(), DWORD(bytes.size()));
    CTodoClipboardData reader(data);
    CTodoTable target;
    int read = 0;
    // Four tries is more than any case's count, so only a refusal ends the loop.
    for (int i = 0; i < 4; ++i) {
      CTodoRecord r(&target);
      if (!reader.ReadRecord(&r)) break;
      ++read;
    }
    EXPECT_EQ(c.readable, read);
  }
}

TEST(TodoClipboardData, RecordsReachAnotherProcessByValue) {
  xport_test_clip::TwoTasks source;
  LONG size = CTodoClipboardData::GetBlockSize(source.records, 2);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, SIZE_T(size));
  {
    CClipboardData data(block);
    CTodoClipboardData writer(data);
    ASSERT_TRUE(writer.WriteRecord(source.records[0]));
    ASSERT_TRUE(writer.WriteRecord(source.records[1]));
  }
  UINT format = CTodoClipboardData::RegisterClipboardFormatA();
  ASSERT_NE(0u, format);
  EXPECT_EQ(format, CTodoClipboardData::m_nFormatID);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // After SetClipboardData succeeds, the clipboard owns the block, so this test does not free it.
  ASSERT_EQ(block, SetClipboardData(format, block));
  ASSERT_TRUE(CloseClipboard());

  // The peer pastes the records and checks them against the same two tasks.
  std::string cmd = "\"" + std::string(SKARN_TEST_BIN_DIR) + "/Xport50ClipPeer\"";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // The peer gets up to 20 seconds to finish.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 20000));
  // The value starts at 99, so it stays nonzero if no exit code is read.
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // The peer exits with 0 only when the pasted records match the two tasks.
  EXPECT_EQ(0u, code);
}

}  // namespace
