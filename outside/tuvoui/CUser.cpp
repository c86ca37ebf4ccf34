/*
 * Builds a user from a store record and checks or replaces its password through the salted hash.
 * After any change, the 32-byte block is recomputed from whatever hash the user now has.
 */
#include "outside/tuvoui/CUser.h"

#include <cstring>

#include "outside/userstore/UserDatabase.h"
#include "outside/userstore/UserStore.h"

CUser::CUser(const skarn::UserRecord& record)
    : m_name(record.name.c_str()),
      m_id(record.id),
      m_folder(record.folder.c_str()),
      m_hash(record.passwordHash),
      m_block(skarn::PasswordHash::block(record.passwordHash)) {}

BOOL CUser::CheckPassword(LPCSTR text) const {
  const std::string_view given = text ? std::string_view(text) : std::string_view();
  // A null text counts as empty.
  if (m_hash.empty()) return given.empty();
  return skarn::PasswordHash::verify(m_hash, given);
}

void CUser::SetPassword(LPCSTR text, int length) {
  std::string password;
  // The text stops at its first NUL within `length`, so "ab\0c" with length 4 sets "ab".
  if (text != nullptr && length > 0) password.assign(text, strnlen(text, static_cast<size_t>(length)));
  if (password.empty()) {
    m_hash.clear();
  } else if (auto hash = skarn::PasswordHash::make(password)) {
    m_hash = *hash;
    skarn::offerPasswordHash(m_id, m_hash);
  }
  m_block = skarn::PasswordHash::block(m_hash);
}
