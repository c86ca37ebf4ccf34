// The user store: the functions callers reach by ordinal (120, 140, 141, 142, 145, 160), each
// also exported under its name. A user is addressed by its 32-bit id (the "user handle").
//
// Results: 0 success; the negative codes below otherwise.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

constexpr int kUserStoreValueMissing = -500;  // a read gave the default
constexpr int kUserStoreBadName = -520;       // empty, blank, too long or with control characters
constexpr int kUserStoreNoSuchUser = -521;
constexpr int kUserStoreWrongPassword = -522;
constexpr int kUserStoreNameExists = -523;  // the name is already a user: the caller may use it
constexpr int kUserStoreDamaged = -524;     // the user list breaks its grammar; nothing is written
constexpr int kUserStoreWriteFailed = -525;
constexpr int kUserStoreBadArgument = -526;

extern "C" {

// Ordinal 120: adds a user of that name (no password). 0 added; kUserStoreNameExists when a user
// of that name (without regard to case) exists. `flags` is not used.
int UserStoreAddUser(LPCSTR name, DWORD flags);
// Ordinal 145: the id of the user of that name (without regard to case). 0 when it exists.
int UserStoreFindUser(LPCSTR name, DWORD* userId);
// Ordinal 140: a per-user text (section, key) into buffer (size bytes, NUL-terminated, never
// cutting a character). The default is copied when the value or the user is missing.
int UserStoreGetString(DWORD userId, LPCSTR section, LPCSTR key, LPSTR buffer, DWORD size,
                       LPCSTR defaultText);
// Ordinal 141: writes a per-user text.
int UserStoreSetString(DWORD userId, LPCSTR section, LPCSTR key, LPCSTR value);
// Ordinal 142: a per-user 32-bit value (the text in decimal); the default when missing or not a
// number.
int UserStoreGetDword(DWORD userId, LPCSTR section, LPCSTR key, DWORD* value, DWORD defaultValue);
// Ordinal 160: changes the user's desktop password. `oldPassword` must match when the user has a
// password (kUserStoreWrongPassword otherwise); an empty or null `newPassword` removes the
// password. Only a salted hash of the new password is stored.
int UserStoreChangePassword(DWORD userId, LPCSTR oldPassword, LPCSTR newPassword);

}  // extern "C"

namespace skarn {
// Offers the hash a user object of this process made for the user's new password, so that the
// password change (ordinal 160) stores that very hash and the password block the process hands
// around stays the one derived from the stored hash. Kept in memory only, for one change.
void offerPasswordHash(DWORD userId, const std::string& hash);
}  // namespace skarn
