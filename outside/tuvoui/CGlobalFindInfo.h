// One hit of the find across modules: the component slot (set by the host), the item id and two
// texts (set by the view that found it). A plain copyable value.
#pragma once

#include "platform/base/Base.h"

class CGlobalFindInfo {
 public:
  CGlobalFindInfo() = default;
  CGlobalFindInfo(int slot, LONG itemId, const CString& first, const CString& second)
      : m_nSlot(slot), m_lItemId(itemId), m_strFirst(first), m_strSecond(second) {}
  virtual ~CGlobalFindInfo() = default;
  CGlobalFindInfo(const CGlobalFindInfo&) = default;
  CGlobalFindInfo& operator=(const CGlobalFindInfo&) = default;

  int m_nSlot = -1;     // component slot; -1 while no hit is chosen
  LONG m_lItemId = -1;  // the item in the view's data (a table position for the modules)
  CString m_strFirst;   // the item's first line
  CString m_strSecond;  // a detail (date, time ...)
};
