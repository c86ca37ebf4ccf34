/*
 * Keeps the Send To targets read from the profile in order and hands them out by index.
 */
#include "outside/tuvoui/CDragManager.h"

#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/ProfileReaders.h"

int CDragManager::LoadAllReceptacles(LPCTSTR lpszSection, LPCTSTR lpszPrefix, BOOL bAppend) {
  // Clearing comes first, so a replace with a null section or prefix still leaves no targets.
  if (!bAppend) m_receptacles.clear();
  if (!lpszSection || !lpszPrefix) return GetReceptacleCount();
  const CString prefix(lpszPrefix);
  const int count = TUIGetProfileInt(lpszSection, prefix + "Count", 0);
  // Stops at the stored count, at 40 indices, or once 40 targets are held, which can happen first
  // when appending.
  for (int i = 0; i < count && i < kMaxReceptacles && GetReceptacleCount() < kMaxReceptacles; ++i) {
    CString key;
    key.Format("%s%d", static_cast<LPCTSTR>(prefix), i);
    CString value = TUIGetProfileString(lpszSection, key, "");
    int tab = value.Find('\t');
    // A negative or zero tab position means there is no tab or the name is empty. A tab at the end
    // means the target is empty. For example, "A\tB" gives the name "A" and the target "B".
    if (tab <= 0 || tab + 1 >= value.GetLength()) continue;
    m_receptacles.push_back({value.Left(tab), value.Mid(tab + 1)});
  }
  return GetReceptacleCount();
}

const CDragReceptacle* CDragManager::GetReceptacle(int nIndex) const {
  // Out-of-range indices, negative ones included, give null instead of reading past the vector.
  return nIndex >= 0 && nIndex < GetReceptacleCount() ? &m_receptacles[static_cast<size_t>(nIndex)] : nullptr;
}
