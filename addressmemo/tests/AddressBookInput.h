// What the Address Book's desktop tests do as a person does: a click on a record's Category cell
// in the address list, and a run of the synchronisation manager beside the desktop; and what they
// read back from the user's file.
#pragma once

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/ui/Headless.h"
#include "sharekit/CDetailViewAddrList.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace addressbook_test {

// The screen point at the middle of the Category cell of the address list's row; none when the
// list has no such row.
inline std::optional<POINT> CategoryCellCentre(HWND list, int row) {
  auto* view = dynamic_cast<CDetailViewAddrList*>(CWnd::FromHandlePermanent(list));
  if (!view) return std::nullopt;
  RECT cell{};
  cell.top = view->IndexFromSubItem(eAddrColCategory);
  cell.left = LVIR_BOUNDS;
  if (!::SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)))
    return std::nullopt;
  POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  ::ClientToScreen(list, &at);
  return at;
}

// A click on the row's Category cell, then "Categories..." from its menu with Down and Enter.
inline bool ChooseCategoriesFromTheCell(HWND list, int row) {
  const std::optional<POINT> at = CategoryCellCentre(list, row);
  if (!at) return false;
  skarn::Headless::click(at->x, at->y);
  skarn::Headless::pressKey(VK_DOWN);
  skarn::Headless::pressKey(VK_RETURN);
  skarn::testing::PumpMessages();
  return true;
}

struct SyncMgrRun {
  int status = -1;  // as std::system gives it
  std::string output;
};

// SyncMgr with these arguments, run while this thread serves its messages (the manager tells the
// desktop's window, served by this thread, of the run).
inline SyncMgrRun RunSyncMgr(const std::string& arguments) {
  const auto out = skarn::testing::TestHome::current()->path() / "syncmgr.txt";
  const std::string command =
      "'" + std::string(SKARN_TEST_BIN_DIR) + "/SyncMgr' " + arguments + " >'" + out.string() + "' 2>&1";
  SyncMgrRun run;
  std::atomic<bool> done{false};
  std::thread manager([&] {
    run.status = std::system(command.c_str());
    done = true;
  });
  skarn::testing::PumpUntil([&] { return done.load(); });
  manager.join();
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  run.output = text.str();
  return run;
}

// A field of the live address with that last name in the address file; "(none)" when the file
// has no such record.
inline std::string SavedAddressField(const std::filesystem::path& file, const std::string& last, int field) {
  CAddrTable table;
  if (OpenTable(&table, file.c_str()) != 0) return "(unreadable)";
  CAddrRecord record(&table, 1);
  CAddrIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    CString name, value;
    record.GetField(eAddrLastName, name);
    if (name.str() != last || !IsRecordValid(&record)) continue;
    record.GetField(field, value);
    return value.str();
  }
  return "(none)";
}

}  // namespace addressbook_test
