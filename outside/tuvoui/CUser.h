// One desktop user as the user manager read it from the user store: name, id (below 256 a
// profile, 256 and above a handheld user), data-folder name and the password block.
//
// The password block is 32 bytes derived from the stored salted hash (never from the text) and
// stays inside the process; the password length is 32 when the user has a password, else 0.
#pragma once

#include <string>

#include "outside/userstore/PasswordHash.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace skarn {
struct UserRecord;
}

class CUser {
 public:
  static constexpr int kPasswordBlockSize = 32;
  static constexpr DWORD kFirstHandheldUserId = 256;

  explicit CUser(const skarn::UserRecord& record);

  const CString& GetName() const { return m_name; }
  DWORD GetUserId() const { return m_id; }
  const CString& GetFolderName() const { return m_folder; }
  BOOL IsProfile() const { return m_id < kFirstHandheldUserId; }

  const BYTE* GetPassword() const { return m_block.data(); }
  int GetPasswordLength() const { return m_hash.empty() ? 0 : kPasswordBlockSize; }
  BOOL HasPassword() const { return !m_hash.empty(); }
  // TRUE when the text is the user's password (a user without password accepts only "").
  BOOL CheckPassword(LPCSTR text) const;
  // Sets the password of this object (the first `length` bytes of `text`; 0 removes it). The
  // store is changed by the user-store password update (ordinal 160), which then keeps the hash
  // made here, so the block stays the one derived from the stored hash.
  void SetPassword(LPCSTR text, int length);

 private:
  CString m_name;
  DWORD m_id;
  CString m_folder;
  std::string m_hash;
  skarn::PasswordHash::Block m_block{};
};
