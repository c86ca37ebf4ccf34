// Reads arbitrary text as the emulated handheld's files. As a database ("<name>.hdb") it is
// refused with a reason or, once accepted, its written form must read back to the same database
// (and a record added to it takes an id no record has). As the device file ("handheld.txt") it
// gives some OS version, which the handheld must write and read back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "outside/linkapi20/EmulatedHandheld.h"

namespace {

using skarn::linkapi::EmulatedHandheld;
using skarn::linkapi::HandheldDatabase;

bool same(const HandheldDatabase& a, const HandheldDatabase& b) {
  return a.name == b.name && a.creator == b.creator && a.type == b.type && a.nextId == b.nextId &&
         a.appInfo == b.appInfo && a.records == b.records;
}

void database(const std::string& text) {
  std::string error;
  auto db = skarn::linkapi::parseDatabase(text, &error);
  if (!db) {
    if (error.empty()) std::abort();
    return;
  }
  std::string once = skarn::linkapi::formatDatabase(*db);
  auto back = skarn::linkapi::parseDatabase(once, &error);
  if (!back || !same(*db, *back) || skarn::linkapi::formatDatabase(*back) != once) std::abort();
  if (db->records.size() < EmulatedHandheld::kMaxRecords) {
    uint32_t id = db->add({});
    if (id != 0 && db->records.size() > 1) {
      for (size_t i = 0; i + 1 < db->records.size(); ++i)
        if (db->records[i].id == id) std::abort();  // a new record reused an id
    }
  }
}

std::filesystem::path& folder() {
  static std::filesystem::path path;
  return path;
}

void removeFolder() {
  std::error_code ec;
  std::filesystem::remove_all(folder(), ec);
}

void device(const std::string& text) {
  if (folder().empty()) {
    char pattern[] = "/tmp/skarn-handheldfuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    folder() = pattern;
    std::atexit(removeFolder);
  }
  {
    std::ofstream out(folder() / "handheld.txt", std::ios::binary | std::ios::trunc);
    out << text;
  }
  uint32_t version = EmulatedHandheld(folder()).osVersion();
  EmulatedHandheld handheld(folder());
  if (!handheld.setOsVersion(version)) std::abort();
  if (EmulatedHandheld(folder()).osVersion() != version) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  database(text);
  if (text.rfind("SKARN-HANDHELD 1", 0) == 0) device(text);
  return 0;
}
