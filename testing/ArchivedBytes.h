// An object's Serialize through an archive over memory, for tests of byte forms: the bytes it
// stores, and an object loaded from given bytes. Header-only.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

namespace skarn::testing {

// Bytes is std::string or std::vector<BYTE>.
template <class Bytes = std::string>
Bytes archived(CObject& object) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    object.Serialize(ar);
    ar.Close();
  }
  const auto size = static_cast<size_t>(memory.GetLength());
  BYTE* data = memory.Detach();
  Bytes bytes(data, data + size);
  std::free(data);
  return bytes;
}

template <class Bytes>
void unarchive(CObject& object, Bytes bytes) {
  CMemFile memory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&memory, CArchive::load);
  object.Serialize(ar);
  ar.Close();
}

}  // namespace skarn::testing
