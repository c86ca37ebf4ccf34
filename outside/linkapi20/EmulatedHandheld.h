// The emulated handheld behind the LINKAPI20 stand-in: a folder holding a device file
// ("handheld.txt": the OS version) and one file per database ("<name>.hdb"), format in
// README.md. Databases are read when first opened and saved atomically when closed, when the
// handheld is disconnected, and by save(). One handheld is connected per process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skarn::linkapi {

struct HandheldRecord {
  uint32_t id = 0;  // 1 to 0xFFFFFF
  uint8_t attributes = 0;
  uint8_t category = 0;  // 0-15
  std::string data;
  bool operator==(const HandheldRecord&) const = default;
};

// One database; records are kept in display order.
struct HandheldDatabase {
  std::string name;
  uint32_t creator = 0;
  uint32_t type = 0;
  uint32_t nextId = 1;
  std::string appInfo;
  std::vector<HandheldRecord> records;

  HandheldRecord* find(uint32_t id);
  // Appends a record; id 0 takes the next free id. Answers the id, or 0 when ids ran out.
  uint32_t add(HandheldRecord record);
};

// Text form of a database, and back (nullopt and a reason for a malformed file).
std::string formatDatabase(const HandheldDatabase& db);
std::optional<HandheldDatabase> parseDatabase(const std::string& text, std::string* error);

class EmulatedHandheld {
 public:
  static constexpr uint32_t kMaxRecordId = 0xFFFFFF;
  static constexpr size_t kMaxRecords = 0xFFFF;

  explicit EmulatedHandheld(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return m_folder; }
  uint32_t osVersion() const { return m_osVersion; }
  // Stores the OS version in the device file.
  bool setOsVersion(uint32_t version);

  // The database of that name, read from its file when needed; null when there is none or its
  // file is malformed (lastError() tells why, damaged() tells the two apart).
  HandheldDatabase* database(const std::string& name);
  // True when the last database() found the file but could not use it.
  bool damaged() const { return m_damaged; }
  // True when a database of that name has a file (readable or not).
  bool exists(const std::string& name) const;
  HandheldDatabase* create(const std::string& name, uint32_t creator, uint32_t type);
  bool remove(const std::string& name);
  // Writes the database's file atomically when it changed since it was read or written. A database whose save
  // fails is dropped from memory, so it holds again what its file holds: a half-stored run never reaches the
  // file later.
  bool save(const std::string& name);
  bool saveAll();
  // Forgets the changes made to the database since its file was last written.
  void discard(const std::string& name);
  const std::string& lastError() const { return m_error; }
  // Names the files may carry: no path separators, no leading dot, at most 31 bytes.
  static bool validName(const std::string& name);

 private:
  std::filesystem::path fileOf(const std::string& name) const;
  std::filesystem::path m_folder;
  uint32_t m_osVersion = 0x04000000;
  std::map<std::string, std::unique_ptr<HandheldDatabase>> m_open;
  std::map<std::string, std::string> m_written;  // each open database's text as its file holds it
  std::string m_error;
  bool m_damaged = false;
};

// The connected handheld (null when none); LinkConnectHandheld replaces it.
EmulatedHandheld* connectedHandheld();

}  // namespace skarn::linkapi
