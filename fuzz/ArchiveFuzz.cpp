// Reads arbitrary bytes as an archive of strings, numbers and objects: any input must end in a
// clean CArchiveException (or success), never a crash, overrun or huge allocation.
#include <cstdint>
#include <set>

#include "platform/base/Base.h"

namespace {

class CFuzzNode : public CObject {
  DECLARE_SERIAL(CFuzzNode)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) {
      ar >> m_text >> m_value;
      m_child = ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
    }
  }
  CString m_text;
  DWORD m_value = 0;
  CObject* m_child = nullptr;
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load);
  CObject* root = nullptr;
  try {
    CString text;
    WORD word = 0;
    ar >> text >> word;
    root = ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
  } catch (CException* e) {
    e->Delete();
  }
  // The chain may refer back to itself (an object index names an object read before).
  std::set<CObject*> nodes;
  for (CObject* p = root; p && nodes.insert(p).second; p = static_cast<CFuzzNode*>(p)->m_child) {
  }
  for (CObject* p : nodes) delete p;
  return 0;
}
