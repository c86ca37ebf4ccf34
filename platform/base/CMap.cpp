/*
 * Gives the serializable map classes their archive form: WriteCount with the entry count, then the
 * key and value of each entry in the order GetNextAssoc yields them. Loading empties the map and
 * calls SetAt for each pair, so a key that appears twice keeps the last value it was given and
 * keeps the place where it first appeared.
 */
#include "platform/base/CMap.h"

#include "platform/base/CArchive.h"

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

namespace {

// WriteCount(count), then key and value of each entry in iteration order.
template <class M, class K, class V>
void serializeMap(CArchive& ar, M& map) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
    for (POSITION p = map.GetStartPosition(); p;) {
      K key{};
      V value{};
      // GetNextAssoc copies the entry into the local key and value and advances p.
      map.GetNextAssoc(p, key, value);
      ar << key << value;
    }
  } else {
    map.RemoveAll();
    DWORD_PTR count = ar.ReadCount();
    for (DWORD_PTR i = 0; i < count; ++i) {
      K key{};
      V value{};
      ar >> key >> value;
      map.SetAt(key, value);
    }
  }
}

}  // namespace

void CMapStringToString::Serialize(CArchive& ar) {
  serializeMap<CMapStringToString, CString, CString>(ar, *this);
}

void CMapStringToOb::Serialize(CArchive& ar) {
  serializeMap<CMapStringToOb, CString, CObject*>(ar, *this);
}

void CMapWordToOb::Serialize(CArchive& ar) {
  serializeMap<CMapWordToOb, WORD, CObject*>(ar, *this);
}
