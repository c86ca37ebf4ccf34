/*
 * Gives CStringList and CObList their archive form: a count written with WriteCount, then each
 * element from head to tail. Loading clears the list first and appends each element it reads, so
 * the order is kept.
 */
#include "platform/base/CList.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)

namespace {

template <class L, class T>
void serializeList(CArchive& ar, L& list) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
    for (POSITION p = list.GetHeadPosition(); p;) ar << list.GetNext(p);
  } else {
    list.RemoveAll();
    DWORD_PTR count = ar.ReadCount();
    for (DWORD_PTR i = 0; i < count; ++i) {
      T value{};
      ar >> value;
      list.AddTail(value);
    }
  }
}

}  // namespace

void CStringList::Serialize(CArchive& ar) {
  serializeList<CStringList, CString>(ar, *this);
}

void CObList::Serialize(CArchive& ar) {
  serializeList<CObList, CObject*>(ar, *this);
}
