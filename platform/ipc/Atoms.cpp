/*
 * Implements the Windows global-atom and clipboard-format calls on the session's AtomTable.
 * Integer atoms are decoded here and returned without touching the table. Every failure returns 0
 * after SetLastError.
 */
#include "platform/ipc/Atoms.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/base/LastError.h"
#include "platform/ipc/AtomTable.h"

using skarn::ipc::AtomTable;

namespace {

// Integer atoms fill 1..0xBFFF; numbers from AtomTable::kFirst (0xC000) up belong to the table.
constexpr unsigned kMaxIntegerAtom = 0xBFFF;

// The integer atom a name stands for: MAKEINTATOM(n) or "#n". nullopt for an ordinary name; 0 for
// an integer form out of range.
std::optional<ATOM> integerAtom(LPCSTR name) {
  auto value = reinterpret_cast<uintptr_t>(name);
  // A pointer value below 0x10000 is a MAKEINTATOM value. One in the table's range, such as
  // 0xC123, gives 0.
  if (value < 0x10000) return static_cast<ATOM>(value <= kMaxIntegerAtom ? value : 0);
  if (name[0] != '#') return std::nullopt;
  unsigned long n = 0;
  const char* p = name + 1;
  // A lone "#" is treated as an ordinary name.
  if (!*p) return std::nullopt;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    n = n * 10 + (*p - '0');
    // This is checked after each digit, so n cannot overflow: "#49152" gives 0 at its last digit.
    if (n > kMaxIntegerAtom) return static_cast<ATOM>(0);
  }
  return static_cast<ATOM>(n);
}

ATOM result(ATOM atom, DWORD error) {
  if (!atom) SetLastError(error);
  return atom;
}

}  // namespace

ATOM GlobalAddAtom(LPCSTR name) {
  if (auto integer = integerAtom(name)) return result(*integer, ERROR_INVALID_PARAMETER);
  return result(AtomTable::add(name), ERROR_INVALID_PARAMETER);
}

ATOM GlobalFindAtom(LPCSTR name) {
  if (auto integer = integerAtom(name)) return result(*integer, ERROR_INVALID_PARAMETER);
  return result(AtomTable::find(name), ERROR_FILE_NOT_FOUND);
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::string> name;
  if (atom >= AtomTable::kFirst)
    name = AtomTable::name(atom);
  else if (atom != 0)
    name = std::to_string(atom).insert(0, 1, '#');
  if (!name) {
    buffer[0] = 0;
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  size_t n = std::min(name->size(), static_cast<size_t>(size - 1));
  if (n < name->size())
    while (n > 0 && (static_cast<unsigned char>((*name)[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, name->data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

ATOM GlobalDeleteAtom(ATOM atom) {
  // Deleting an integer atom always reports success; atom 0 goes on to the table.
  if (atom != 0 && atom < AtomTable::kFirst) return 0;  // integer atoms are never stored
  if (AtomTable::remove(atom)) return 0;
  SetLastError(ERROR_INVALID_HANDLE);
  return atom;
}

UINT RegisterClipboardFormat(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return result(AtomTable::registerName(name), ERROR_INVALID_PARAMETER);
}
