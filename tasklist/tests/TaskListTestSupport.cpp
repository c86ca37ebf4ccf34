#include "tasklist/tests/TaskListTestSupport.h"

#include <fstream>
#include <iterator>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/Resources.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/module/TaskListResource.h"
#include "testing/TestHome.h"
#include "platform/com/AtlCom.h"

// The module's resources, for the classes the tests link directly.
SKARN_RESOURCES(TaskListResourceTable())

// The test program's COM module: the To Do list's object model objects in the library count on it.
CComModule _Module;

namespace tasklist_test {

namespace fs = std::filesystem;

fs::path Native(const char* windowsPath) {
  // Skips the three-character drive prefix and turns backslashes into slashes, so "C:\Tuvo\x.dat"
  // becomes driveC()/"Tuvo/x.dat".
  std::string rest = windowsPath + 3;  // after "C:\"
  for (char& c : rest)
    if (c == '\\') c = '/';
  return skarn::testing::TestHome::current()->driveC() / rest;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes; a missing file gives an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void WriteTodoTable(const std::vector<RecordSpec>& records, const char* path) {
  fs::create_directories(Native(path).parent_path());
  CTodoTable table;
  for (const RecordSpec& spec : records) {
    CTodoRecord record(&table);
    ASSERT_EQ(table.AppendRecord(&record), 0);
    record.SetDescription(spec.description);
    record.SetPriority(1);
    record.SetDueDate(0x749EAFFF);
    record.SetBool(eTodoPrivate, spec.isPrivate);
    record.SetStatus(spec.status);
    if (spec.archived) record.SetArchiveBit(TRUE);
  }
  ASSERT_EQ(SaveTable(&table, path), 0);
}

std::vector<std::string> Descriptions(CTodoTable* table) {
  std::vector<std::string> out;
  if (!table) return out;
  CTodoIterator records(table);
  CTodoRecord record(table);
  // FindFirst and FindNext return 0 while a record is found, so the loop ends at the first nonzero
  // result.
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
    CString text;
    record.GetDescription(text);
    out.emplace_back(text.GetString());
  }
  return out;
}

void FakeTodoView::OnUpdate(CView*, LPARAM hint, CObject* object) {
  hints.push_back(hint);
  // A null object counts as FALSE; otherwise the object pointer carries a BOOL, not a CObject.
  if (hint == TODO_HINT_TABLE_CLOSING) sameFile.push_back(object && *reinterpret_cast<BOOL*>(object));
  auto* doc = dynamic_cast<CTodoDoc*>(GetDocument());
  auto* imported = reinterpret_cast<CTodoTable*>(object);
  if (hint != TODO_HINT_ADD_RECORDS || !doc || !doc->GetTodoTable() || !imported) return;
  CTodoTable* own = doc->GetTodoTable();
  CTodoIterator records(imported);
  CTodoRecord record(imported);
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
    // Only live records are copied: deleted or archived ones are skipped, and each copy is
    // appended to the document's table before Assign fills it.
    if (record.IsStatus(eStatusDeleted) || record.IsArchived()) continue;
    CTodoRecord copy(own);
    own->AppendRecord(&copy, 0, 1, 0x7FFFFFFF);
    copy.Assign(record);
  }
}

}  // namespace tasklist_test
