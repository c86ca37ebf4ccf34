/*
 * Implements the C entry points of the user store on top of UserDatabase. Each call builds a fresh
 * database on the default path, reads it with load for look-ups or changes it through update, and
 * maps the outcome to the negative result codes. Changes run inside update's lambda, which notes
 * why it refused in captured flags, so a refusal can be told apart from a write failure. A
 * process-wide map guarded by a mutex holds the password hashes given to offerPasswordHash until
 * UserStoreChangePassword takes one, and the Ordinal<n> exports forward unchanged to the named
 * functions.
 */
#include "outside/userstore/UserStore.h"

#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "outside/userstore/PasswordHash.h"
#include "outside/userstore/UserDatabase.h"
#include "platform/base/Export.h"
#include "platform/base/Utf.h"

namespace {

using skarn::UserDatabase;

// update returns ok, damaged or unwritable; unwritable lands in default and becomes
// kUserStoreWriteFailed.
int resultOf(UserDatabase::Status status) {
  switch (status) {
    case UserDatabase::Status::ok:
      return 0;
    case UserDatabase::Status::damaged:
      return kUserStoreDamaged;
    default:
      return kUserStoreWriteFailed;
  }
}

// The value a per-user read finds; nullopt when the user or the value is missing.
int findValue(DWORD userId, LPCSTR section, LPCSTR key, std::string& out) {
  if (section == nullptr || key == nullptr) return kUserStoreBadArgument;
  UserDatabase database;
  // A missing file loads as an empty list, so it reports kUserStoreNoSuchUser rather than damage.
  if (database.load() == UserDatabase::Status::damaged) return kUserStoreDamaged;
  const skarn::UserRecord* user = database.findById(userId);
  if (user == nullptr) return kUserStoreNoSuchUser;
  auto it = user->values.find({section, key});
  if (it == user->values.end()) return kUserStoreValueMissing;
  out = it->second;
  return 0;
}

void copyText(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return;
  // Copies the whole text when it fits with its NUL; otherwise it copies at most size - 1 bytes,
  // cut back to a character boundary. A 20-byte text into 16 bytes keeps 15 or fewer.
  size_t count = text.size() < size ? text.size() : skarn::Utf::floorBoundary(text, size - 1);
  text.copy(buffer, count);
  buffer[count] = '\0';
}

// Offered hashes keyed by user id; a second offer for the same id replaces the first.
struct OfferedHashes {
  std::mutex lock;
  std::map<DWORD, std::string> hashes;
};

OfferedHashes& offered() {
  static OfferedHashes instance;
  return instance;
}

// The hash offered for this user when it is one of `password`; removed from the offers.
std::optional<std::string> takeOfferedHash(DWORD userId, const char* password) {
  std::string hash;
  {
    std::lock_guard guard(offered().lock);
    auto it = offered().hashes.find(userId);
    if (it == offered().hashes.end()) return std::nullopt;
    // The offer is removed before it is checked, so each one is tried once. Verification runs
    // after the mutex is released, which keeps the slow hash check outside it.
    hash = std::move(it->second);
    offered().hashes.erase(it);
  }
  if (!skarn::PasswordHash::verify(hash, password)) return std::nullopt;
  return hash;
}

}  // namespace

namespace skarn {

void offerPasswordHash(DWORD userId, const std::string& hash) {
  std::lock_guard guard(offered().lock);
  offered().hashes[userId] = hash;
}

}  // namespace skarn

int UserStoreAddUser(LPCSTR name, DWORD /*flags*/) {
  // Name rules are checked before the lock is taken, so a refused name touches no file.
  if (name == nullptr || !UserDatabase::isUsableName(name)) return kUserStoreBadName;
  bool exists = false;
  bool noIdLeft = false;
  UserDatabase database;
  int result = resultOf(database.update([&](UserDatabase& db) {
    // exists and noIdLeft are kept apart so that a taken name reports kUserStoreNameExists while
    // running out of ids reports a write failure. In both cases the lambda returns false and
    // nothing is written.
    exists = db.findByName(name) != nullptr;
    noIdLeft = !exists && db.add(name) == nullptr;
    return !exists && !noIdLeft;
  }));
  if (result == 0 && exists) return kUserStoreNameExists;
  return result == 0 && noIdLeft ? kUserStoreWriteFailed : result;  // nothing was written
}

int UserStoreFindUser(LPCSTR name, DWORD* userId) {
  if (name == nullptr || userId == nullptr) return kUserStoreBadArgument;
  UserDatabase database;
  if (database.load() == UserDatabase::Status::damaged) return kUserStoreDamaged;
  const skarn::UserRecord* user = database.findByName(name);
  if (user == nullptr) return kUserStoreNoSuchUser;
  *userId = user->id;
  return 0;
}

int UserStoreGetString(DWORD userId, LPCSTR section, LPCSTR key, LPSTR buffer, DWORD size,
                       LPCSTR defaultText) {
  std::string value;
  int result = findValue(userId, section, key, value);
  // On every failure, including a bad argument, the default is copied, or an empty text when the
  // default is null.
  copyText(result == 0 ? value : std::string(defaultText ? defaultText : ""), buffer, size);
  return result;
}

int UserStoreSetString(DWORD userId, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (section == nullptr || key == nullptr) return kUserStoreBadArgument;
  bool found = false;
  UserDatabase database;
  int result = resultOf(database.update([&](UserDatabase& db) {
    skarn::UserRecord* user = db.findById(userId);
    found = user != nullptr;
    // A null value is stored as an empty text; the list is written only when the user exists.
    if (found) user->values[{section, key}] = value ? value : "";
    return found;
  }));
  return result == 0 && !found ? kUserStoreNoSuchUser : result;
}

int UserStoreGetDword(DWORD userId, LPCSTR section, LPCSTR key, DWORD* value, DWORD defaultValue) {
  if (value == nullptr) return kUserStoreBadArgument;
  std::string text;
  int result = findValue(userId, section, key, text);
  *value = defaultValue;
  if (result != 0) return result;
  int64_t number = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be a decimal number from INT32_MIN to UINT32_MAX, and a negative one
  // wraps, so "-1" gives 0xFFFFFFFF. Text such as "12x" counts as missing.
  if (ec != std::errc() || ptr != text.data() + text.size() || number < INT32_MIN || number > UINT32_MAX)
    return kUserStoreValueMissing;
  *value = static_cast<DWORD>(number);
  return 0;
}

int UserStoreChangePassword(DWORD userId, LPCSTR oldPassword, LPCSTR newPassword) {
  std::string hash;
  // Hashing is done before the lock is taken, so the slow step never holds other processes back.
  // An offered hash that verifies against newPassword is used in place of a new one. An empty or
  // null newPassword leaves hash empty, which removes the password.
  if (newPassword != nullptr && *newPassword != '\0') {
    auto made = takeOfferedHash(userId, newPassword);
    if (!made) made = skarn::PasswordHash::make(newPassword);
    if (!made) return kUserStoreWriteFailed;
    hash = *made;
  }
  int refusal = 0;
  UserDatabase database;
  int result = resultOf(database.update([&](UserDatabase& db) {
    skarn::UserRecord* user = db.findById(userId);
    if (user == nullptr) {
      refusal = kUserStoreNoSuchUser;
      return false;
    }
    // A user without a password accepts any old password; otherwise a null old password is checked
    // as an empty one.
    if (!user->passwordHash.empty() &&
        !skarn::PasswordHash::verify(user->passwordHash, oldPassword ? oldPassword : "")) {
      refusal = kUserStoreWrongPassword;
      return false;
    }
    user->passwordHash = hash;
    return true;
  }));
  // refusal counts only when update succeeded; a damaged or unwritable list takes precedence over
  // it.
  return result == 0 ? refusal : result;
}

// Each Ordinal<n> export forwards to the function that its number stands for in kOrdinals.
SKARN_EXPORT_C int Ordinal120(LPCSTR name, DWORD flags) {
  return UserStoreAddUser(name, flags);
}
SKARN_EXPORT_C int Ordinal140(DWORD userId, LPCSTR section, LPCSTR key, LPSTR buffer, DWORD size,
                              LPCSTR defaultText) {
  return UserStoreGetString(userId, section, key, buffer, size, defaultText);
}
SKARN_EXPORT_C int Ordinal141(DWORD userId, LPCSTR section, LPCSTR key, LPCSTR value) {
  return UserStoreSetString(userId, section, key, value);
}
SKARN_EXPORT_C int Ordinal142(DWORD userId, LPCSTR section, LPCSTR key, DWORD* value, DWORD defaultValue) {
  return UserStoreGetDword(userId, section, key, value, defaultValue);
}
SKARN_EXPORT_C int Ordinal145(LPCSTR name, DWORD* userId) {
  return UserStoreFindUser(name, userId);
}
SKARN_EXPORT_C int Ordinal160(DWORD userId, LPCSTR oldPassword, LPCSTR newPassword) {
  return UserStoreChangePassword(userId, oldPassword, newPassword);
}
