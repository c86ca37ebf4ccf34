// Shared pieces of the To Do module's tests: Windows paths under the test home, file bytes, a
// To Do table written with given descriptions, and a plain view the document can talk to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outside/tabula50/CTodoTable.h"
#include "platform/mfc/MFC.h"
#include "tasklist/module/TodoListHolder.h"

namespace tasklist_test {

constexpr const char* kDataFile = "C:\\Tuvo\\TestUser\\ToDo\\todo.dat";

// The Linux path of a "C:\..." path.
std::filesystem::path Native(const char* windowsPath);
std::string Bytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

struct RecordSpec {
  const char* description;
  BOOL isPrivate = FALSE;
  int status = 0;
  BOOL archived = FALSE;
};
// Writes a To Do table file holding one record per spec (priority 1, no due date).
void WriteTodoTable(const std::vector<RecordSpec>& records, const char* path = kDataFile);
// The descriptions of the table's records in table order.
std::vector<std::string> Descriptions(CTodoTable* table);

// A view without a list that answers the document's import hint as the list view does (102 appends
// the given table's valid records to the document's table) and counts every hint.
class FakeTodoView : public CView, public ITodoListHolder {
 public:
  void OnDraw(CDC*) override {}
  CTaskList* GetTodoList() override { return nullptr; }
  void OnInitialUpdate() override { ++initialUpdates; }
  std::vector<LPARAM> hints;
  std::vector<BOOL> sameFile;  // each table-closing hint's flag: the same file is read again
  int initialUpdates = 0;

 protected:
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
};

}  // namespace tasklist_test
