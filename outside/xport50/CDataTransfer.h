// The base of the import/export transfers and the process-wide flag the desktop reads: while an
// import or export of this library runs, m_bTransferring is non-zero and the desktop shell refuses
// or defers what would disturb it (switching users, synchronising, closing). The flag lives in this
// shared library, so the program and every module it loads see the one value.
#pragma once

#include "platform/base/WinTypes.h"

class CDataTransfer {
 public:
  CDataTransfer() = default;
  virtual ~CDataTransfer() = default;

  static BOOL m_bTransferring;

  // Sets m_bTransferring for its lifetime and puts back the value it found, so transfers nest.
  class CTransferScope {
   public:
    CTransferScope() : m_previous(m_bTransferring) { m_bTransferring = TRUE; }
    ~CTransferScope() { m_bTransferring = m_previous; }
    CTransferScope(const CTransferScope&) = delete;
    CTransferScope& operator=(const CTransferScope&) = delete;

   private:
    BOOL m_previous;
  };
};
