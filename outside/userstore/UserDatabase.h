// The user list of the desktop: one text file of ours under the data root, "users.txt", written
// atomically, changed under an exclusive lock of "users.lock" beside it so several processes
// never lose each other's changes. The grammar is in this folder's README.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skarn {

struct UserRecord {
  uint32_t id = 0;           // below 256: a profile; 256 and above: a handheld user
  std::string name;          // unique without regard to letter case
  std::string folder;        // the user's data folder name below the data directory
  std::string passwordHash;  // crypto_pwhash_str text; empty: no password
  std::map<std::pair<std::string, std::string>, std::string> values;  // (section, key) -> value
};

class UserDatabase {
 public:
  enum class Status { ok, missing, damaged, unwritable };
  static constexpr uint32_t kFirstUserId = 256;
  static constexpr size_t kMaxNameBytes = 128;
  // Ids run to 0xFFFFFFFE; a next id of kNoIdLeft means every id has been handed out.
  static constexpr uint32_t kNoIdLeft = 0xFFFFFFFF;

  // <data root>/users.txt.
  static std::filesystem::path defaultPath();

  explicit UserDatabase(std::filesystem::path path = defaultPath());

  // Reads the file. missing: no file (users empty); damaged: a file that breaks the grammar
  // (problem() says where); the file is then never rewritten.
  Status load();
  const std::vector<UserRecord>& users() const { return m_users; }
  const std::string& problem() const { return m_problem; }

  // Runs `change` on the newest list under the lock and saves the result when it returns true.
  // A damaged file is left alone (damaged); a failed save leaves the old file (unwritable).
  Status update(const std::function<bool(UserDatabase&)>& change);

  // Lookups and edits of the loaded list.
  const UserRecord* findByName(std::string_view name) const;
  const UserRecord* findById(uint32_t id) const;
  UserRecord* findById(uint32_t id);
  // A new user with a fresh id and folder name; nullptr when the name is taken or no id is left.
  UserRecord* add(std::string_view name);
  // Gives the user another name; its id, folder and values stay. False when there is no such user
  // or the name is another user's (a user may change the letter case of its own name).
  bool rename(uint32_t id, std::string_view name);
  // Takes the user and its values out of the list; its id is never handed out again and its data
  // folder is not touched. False when there is no such user.
  bool remove(uint32_t id);

  // A name is usable when it is not empty or all blanks, holds no control characters, is valid
  // UTF-8 and has at most kMaxNameBytes bytes.
  static bool isUsableName(std::string_view name);
  // A folder name is safe when it names one folder inside the data folder: not empty, not "." or
  // "..", without separators, drive colons or NULs.
  static bool isSafeFolder(std::string_view folder);

  // The data folder name a user added now under that name gets: the name made safe, with a number
  // added while another user of the list has that folder.
  std::string folderFor(std::string_view name) const;

  std::string serialize() const;
  bool parse(std::string_view text);

 private:
  std::filesystem::path m_path;
  std::vector<UserRecord> m_users;
  uint32_t m_nextId = kFirstUserId;
  std::string m_problem;
};

}  // namespace skarn
