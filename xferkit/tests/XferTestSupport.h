// Shared pieces of the import/export tests: files under C:\, the classic tables the tests export
// and import, and screenshots of the dialogs (<build>/test-output/xferkit/).
#pragma once

#include <string>
#include <vector>

#include "outside/tabula22/ClassicTables.h"
#include "platform/mfc/MFC.h"

namespace xfertest {

// Before a test host is made: the application object of the test program, made once and kept to
// the end (a host that made its own would leave the thread pointing at it).
void prepareForHost();

// Writes or reads a file by its Windows-form path (folders are made).
CString writeFile(const char* path, const std::string& bytes);
std::string readFile(const char* path);
bool fileExists(const char* path);

// One classic address record as the tests give it.
struct Address {
  std::string last{}, first{}, title{}, company{};
  std::vector<std::string> phones{};  // up to 5
  std::string street{}, city{}, state{}, zip{}, country{};
  std::vector<std::string> custom{};  // up to 4
  std::string note{};
  bool isPrivate = false;
  int category = 0;
  int status = 0;  // TD_STATUS_DELETED, TD_STATUS_ARCHIVED
};
void addAddress(CAddressTable& table, const Address& a);
// The records of the table in table order, as the tests give them (status left out).
std::vector<Address> addresses(CAddressTable& table);

struct Memo {
  std::string text{};
  bool isPrivate = false;
  int category = 0;
  int status = 0;
};
void addMemo(CMemoTable& table, const Memo& m);
std::vector<Memo> memos(CMemoTable& table);

// The centre of a list row in screen coordinates, at x offset `x` inside the row.
POINT rowPoint(HWND list, int row, int x);
// Renders the window to <build>/test-output/xferkit/<name>.png; the path written.
std::string screenshot(HWND window, const std::string& name);

}  // namespace xfertest
