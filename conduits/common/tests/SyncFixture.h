// One emulated handheld, a desktop user folder in a fresh data root, and the log, for the tests
// of whole synchronisation runs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "conduits/common/CAddressSyncRunner.h"
#include "conduits/common/CMemoSyncRunner.h"
#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/qdlog20/QdLog20.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "testing/TestHome.h"

namespace skarn::conduit::testing {

using skarn::linkapi::HandheldDatabase;
using skarn::linkapi::HandheldRecord;

// Classic address record data with a last name and optionally a first name.
inline std::string classicAddress(const std::string& last, const std::string& first = "") {
  std::string data(9, '\0');
  uint32_t mask = 0;
  if (!last.empty()) {
    data += last + '\0';
    mask |= 1;
  }
  if (!first.empty()) {
    data += first + '\0';
    mask |= 2;
  }
  data[7] = char(mask);
  return data;
}

class SyncFixture : public ::testing::Test {
 public:
  static constexpr const char* kDatabase = "AddressDB";

  void SetUp() override {
    home = skarn::testing::TestHome::current();
    std::filesystem::create_directories(home->driveC() / "Ann");
    ASSERT_EQ(0, LinkConnectHandheld((home->dataRoot() / "handheld").c_str()));
    LogClear();
    props.syncType = kSyncFast;
    std::strcpy(props.userFolder, "C:\\Ann\\");
    std::strcpy(props.fileName, "address.dat");
    std::strcpy(props.userName, "Ann");
    props.databaseNames[0] = kDatabase;
    props.creator = MakeCreator('a', 'd', 'd', 'r');
  }
  void TearDown() override { LinkDisconnectHandheld(); }

  skarn::linkapi::EmulatedHandheld& handheld() { return *skarn::linkapi::connectedHandheld(); }
  HandheldDatabase& db() {
    HandheldDatabase* d = handheld().database(kDatabase);
    if (!d) d = handheld().create(kDatabase, props.creator, 0);
    return *d;
  }
  std::filesystem::path tableFile() const { return home->driveC() / "Ann" / props.fileName; }
  std::filesystem::path backupFile() const { return home->driveC() / "Ann" / "address.bak"; }

  int run(DWORD type, DWORD firstSyncMode = 0) {
    ConduitSessionProperties p = props;
    p.syncType = type;
    p.firstSyncMode = firstSyncMode;
    CAddressSyncRunner runner(this, p, nullptr);
    return runner.Run();
  }
  int runMemo(DWORD type) {
    ConduitSessionProperties p = props;
    p.syncType = type;
    std::strcpy(p.fileName, "memo.dat");
    p.databaseNames[0] = "MemoDB";
    p.creator = MakeCreator('m', 'e', 'm', 'o');
    CMemoSyncRunner runner(this, p, nullptr);
    return runner.Run();
  }

  // The desktop table as saved.
  std::unique_ptr<CAddrTable> desktop() {
    auto t = std::make_unique<CAddrTable>();
    OpenTable(t.get(), tableFile().c_str());
    return t;
  }
  void save(CAddrTable& t) { ASSERT_EQ(0, SaveTable(&t, tableFile().c_str())); }
  // Last names of the desktop records, in table order, with their statuses.
  std::string desktopNames() {
    auto t = desktop();
    CAddrRecord r(t.get());
    CDbIterator it(t.get());
    std::string out;
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString name;
      r.GetField(eAddrLastName, name);
      out += std::string(name.GetString()) + "/" + std::to_string(r.GetStatus()) + " ";
    }
    return out;
  }
  std::string handheldNames() {
    std::string out;
    for (const auto& r : db().records)
      out += std::string(r.data.c_str() + 9) + "/" + std::to_string(r.attributes) + " ";
    return out;
  }
  std::vector<int> activities() {
    std::vector<int> out;
    for (const auto& e : skarn::qdlog::readEntries()) out.push_back(e.activity);
    return out;
  }
  bool logged(int activity) {
    for (int a : activities())
      if (a == activity) return true;
    return false;
  }
  static std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  skarn::testing::TestHome* home = nullptr;
  ConduitSessionProperties props;
};

}  // namespace skarn::conduit::testing
