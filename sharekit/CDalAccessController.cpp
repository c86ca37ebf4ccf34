/*
 * Reads and edits the owner table in the shared mapping. Every operation starts with entries,
 * which finds the count and the first entry and refuses a missing, short or damaged table. find
 * matches name and id, and the lookup, add and remove functions build on it. Strings are written
 * through store and read back through fieldText.
 */
#include "sharekit/CDalAccessController.h"

#include <cstring>
#include <string_view>

namespace {

// The text as it is stored in a field of `max` bytes plus terminator.
std::string_view storedForm(const char* text, size_t max) {
  const std::string_view t(text ? text : "");
  // The text is cut to at most max bytes, at the boundary floorBoundary gives.
  return t.substr(0, skarn::Utf::floorBoundary(t, std::min(t.size(), max)));
}

void store(char* field, size_t max, const char* text) {
  const std::string_view s = storedForm(text, max);
  // Zeroes the whole field including the terminator, so no bytes of an earlier entry remain after
  // the text.
  std::memset(field, 0, max + 1);
  std::memcpy(field, s.data(), s.size());
}

// A field read back from shared memory, never beyond its size.
CString fieldText(const char* field, size_t size) {
  return CString(field, static_cast<int>(strnlen(field, size)));
}

}  // namespace

CAccessInfo::CAccessInfo() : m_szName{}, m_alignment{}, m_dwID(0), m_szOwner{} {}

BOOL CDalAccessController::Initialize() {
  const BOOL exists = DoesMapExist(DAL_ACCESS_CONTROLLER_MAP);
  // Creates the mapping only when no process has it yet.
  const BOOL result = CreateOrOpenMap(!exists, DAL_ACCESS_CONTROLLER_MAP, DAL_ACCESS_CONTROLLER_SIZE, 1, 1);
  if (result) MapView();
  return result;
}

bool CDalAccessController::entries(DWORD*& count, CAccessInfo*& first) {
  // A view smaller than the full table size is refused, so indexing up to kMaxEntries entries
  // stays inside it.
  if (!m_pView || m_dwSize < DAL_ACCESS_CONTROLLER_SIZE) return false;
  auto* data = static_cast<BYTE*>(GetDataBuffer());
  count = reinterpret_cast<DWORD*>(data);
  first = reinterpret_cast<CAccessInfo*>(data + sizeof(DWORD));
  // The pointers are set even when the count is damaged; SetAccessorCount relies on this to
  // overwrite the count.
  return *count <= kMaxEntries;
}

BOOL CDalAccessController::GetAccessInfoArray(DWORD* count, CAccessInfo** entriesOut) {
  DWORD* n = nullptr;
  CAccessInfo* first = nullptr;
  if (!entries(n, first)) {
    *count = 0;
    *entriesOut = nullptr;
    return FALSE;
  }
  *count = *n;
  *entriesOut = first;
  return TRUE;
}

void CDalAccessController::SetAccessorCount(DWORD count) {
  DWORD* n = nullptr;
  CAccessInfo* first = nullptr;
  entries(n, first);
  if (n && count <= kMaxEntries) *n = count;
}

LONG CDalAccessController::find(const char* name, DWORD id) {
  DWORD* n = nullptr;
  CAccessInfo* first = nullptr;
  if (!entries(n, first)) return -1;
  // Comparing against the stored form lets a name longer than 20 bytes find the entry it was cut
  // to; case is ignored.
  const CString key(storedForm(name, CAccessInfo::kMaxName));
  for (DWORD i = 0; i < *n; ++i) {
    if (first[i].m_dwID == id &&
        key.CompareNoCase(fieldText(first[i].m_szName, sizeof first[i].m_szName)) == 0)
      return static_cast<LONG>(i);
  }
  return -1;
}

BOOL CDalAccessController::GetOwner(const char* name, DWORD id, CString& owner) {
  const LONG i = find(name, id);
  if (i < 0) return FALSE;
  DWORD* n = nullptr;
  CAccessInfo* first = nullptr;
  entries(n, first);
  owner = fieldText(first[i].m_szOwner, sizeof first[i].m_szOwner);
  return TRUE;
}

BOOL CDalAccessController::AddAccessorInfo(const char* name, DWORD id, const char* owner) {
  DWORD* n = nullptr;
  CAccessInfo* first = nullptr;
  // The new entry goes at index *n, after all others, and the count rises only once the entry is
  // filled in.
  if (!entries(n, first) || *n >= kMaxEntries || find(name, id) >= 0) return FALSE;
  CAccessInfo& entry = first[*n];
  store(entry.m_szName, CAccessInfo::kMaxName, name);
  std::memset(entry.m_alignment, 0, sizeof entry.m_alignment);
  entry.m_dwID = id;
  store(entry.m_szOwner, CAccessInfo::kMaxOwner, owner);
  ++*n;
  return TRUE;
}

BOOL CDalAccessController::RemoveAccessorInfo(const char* name, DWORD id) {
  const LONG i = find(name, id);
  if (i < 0) return FALSE;
  DWORD* n = nullptr;
  CAccessInfo* first = nullptr;
  entries(n, first);
  // Shifts the later entries down one place. Example: with 5 entries and i of 1, the last 3 move;
  // nothing moves when i is the last index.
  std::memmove(&first[i], &first[i + 1], (*n - static_cast<DWORD>(i) - 1) * sizeof(CAccessInfo));
  --*n;
  return TRUE;
}

BOOL CDalAccessController::AllowDataAccess(const char* name, DWORD id, BOOL* ownedByDesktop) {
  *ownedByDesktop = FALSE;
  DWORD* n = nullptr;
  CAccessInfo* first = nullptr;
  if (!entries(n, first)) return FALSE;
  CString owner;
  // No owner entry means the data set is free, so access is allowed.
  if (!GetOwner(name, id, owner)) return TRUE;
  if (owner.CompareNoCase(DAL_DESKTOP_OWNER) != 0) return FALSE;
  *ownedByDesktop = TRUE;
  return TRUE;
}
