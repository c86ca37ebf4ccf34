// The data-owner table: which program owns which handheld user's data set, kept in the shared
// mapping "QmxDalAccessController" so every program of the user sees it. Layout (little-endian):
//
//   offset 0     CMapFileHeader (24 bytes), both header values 1
//   offset 24    DWORD number of entries n (0..629)
//   offset 28    n CAccessInfo entries of 52 bytes, in the order of adding
//
// The count comes from memory other processes write: a count above the table's capacity marks
// the table as damaged, and every operation then refuses it instead of reading past the mapping.
// There is no lock; callers that change the table from several processes serialise themselves.
#pragma once

#include "sharekit/CMapFileHelper.h"

constexpr const char* DAL_ACCESS_CONTROLLER_MAP = "QmxDalAccessController";
constexpr DWORD DAL_ACCESS_CONTROLLER_SIZE = 0x8000;
constexpr const char* DAL_DESKTOP_OWNER = "Tuvo Desktop";

struct CAccessInfo {
  static constexpr size_t kMaxName = 20;
  static constexpr size_t kMaxOwner = 23;

  CAccessInfo();

  char m_szName[kMaxName + 1];
  BYTE m_alignment[3];
  DWORD m_dwID;
  char m_szOwner[kMaxOwner + 1];
};
static_assert(sizeof(CAccessInfo) == 52);

class CDalAccessController : public CMapFileHelper {
 public:
  static constexpr DWORD kMaxEntries =
      (DAL_ACCESS_CONTROLLER_SIZE - sizeof(CMapFileHeader) - sizeof(DWORD)) / sizeof(CAccessInfo);
  static_assert(kMaxEntries == 629);

  // Creates the mapping (first in the system) or opens it, then maps it. Returns the result of
  // CreateOrOpenMap: FALSE when another process created it at the same moment (call again).
  BOOL Initialize();

  // The entry count and the first entry. FALSE (count 0, entries null) without a table or when
  // its count is damaged.
  BOOL GetAccessInfoArray(DWORD* count, CAccessInfo** entries);
  // Counts above the capacity are refused.
  void SetAccessorCount(DWORD count);
  BOOL GetOwner(const char* name, DWORD id, CString& owner);
  // FALSE for a duplicate (same id, same stored name in any case) or a full table. The name is
  // stored cut to 20 bytes, the owner to 23, never inside a character.
  BOOL AddAccessorInfo(const char* name, DWORD id, const char* owner);
  BOOL RemoveAccessorInfo(const char* name, DWORD id);
  // *ownedByDesktop = FALSE; TRUE when nobody owns the data set, TRUE with *ownedByDesktop TRUE
  // when the desktop owns it, FALSE when another program owns it or the table is damaged.
  BOOL AllowDataAccess(const char* name, DWORD id, BOOL* ownedByDesktop);
  void Trace() {}

 private:
  // The entries in use; false when there is no table or its count is damaged.
  bool entries(DWORD*& count, CAccessInfo*& first);
  // Index of the first entry for name and id, or -1.
  LONG find(const char* name, DWORD id);
};
