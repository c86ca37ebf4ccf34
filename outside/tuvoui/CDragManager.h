// The Send To targets ("receptacles") of a module: where its records can be sent. They are read
// from the settings profile: in the module's section, "<prefix>Count" targets, each the string
// value "<prefix><n>" (n from 0) of the form "name\ttarget" (a program or folder). At most 40
// are kept, as the Send To commands number them.
#pragma once

#include <vector>

#include "platform/mfc/MFC.h"

struct CDragReceptacle {
  CString m_strName;
  CString m_strTarget;
};

class CDragManager {
 public:
  static constexpr int kMaxReceptacles = 40;

  // Reads the targets; bAppend keeps those read before (else they are replaced). Answers how
  // many there are. Entries without a name or a target are skipped.
  int LoadAllReceptacles(LPCTSTR lpszSection, LPCTSTR lpszPrefix, BOOL bAppend);
  int GetReceptacleCount() const { return static_cast<int>(m_receptacles.size()); }
  // Null for an index with no target.
  const CDragReceptacle* GetReceptacle(int nIndex) const;

 private:
  std::vector<CDragReceptacle> m_receptacles;
};
