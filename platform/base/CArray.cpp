#include "platform/base/CArray.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)

namespace {

// Elements are read one at a time, so a damaged count runs into the end of the file instead
// of allocating room for elements that are not there.
template <class A, class T>
void serializeElements(CArchive& ar, A& array) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
    for (INT_PTR i = 0; i < array.GetSize(); ++i) ar << array[i];
  } else {
    array.RemoveAll();
    DWORD_PTR count = ar.ReadCount();
    for (DWORD_PTR i = 0; i < count; ++i) {
      T value{};
      ar >> value;
      array.Add(value);
    }
  }
}

}  // namespace

void CStringArray::Serialize(CArchive& ar) {
  serializeElements<CStringArray, CString>(ar, *this);
}

void CObArray::Serialize(CArchive& ar) {
  serializeElements<CObArray, CObject*>(ar, *this);
}

void CDWordArray::Serialize(CArchive& ar) {
  serializeElements<CDWordArray, DWORD>(ar, *this);
}

void CWordArray::Serialize(CArchive& ar) {
  serializeElements<CWordArray, WORD>(ar, *this);
}

void CByteArray::Serialize(CArchive& ar) {
  serializeElements<CByteArray, BYTE>(ar, *this);
}
