/*
 * Writes and reads the two table header kinds with MFC archives. Both DWORD values go through
 * 32-bit integers, so the file layout does not depend on DWORD's width, and reads must follow the
 * write order.
 */
#include "rectables/CQvBaseTableHeader.h"

IMPLEMENT_SERIAL(CQvBaseTableHeader, CObject, 1)
IMPLEMENT_SERIAL(CQvAddressTableHeader, CQvBaseTableHeader, 1)

void CQvBaseTableHeader::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_text1 << m_text2 << static_cast<uint32_t>(m_value1) << static_cast<uint32_t>(m_value2);
  } else {
    uint32_t v1 = 0, v2 = 0;
    ar >> m_text1 >> m_text2 >> v1 >> v2;
    m_value1 = v1;
    m_value2 = v2;
  }
}

// The base fields come first, then nine label and flag pairs interleaved, matching on load.
void CQvAddressTableHeader::Serialize(CArchive& ar) {
  CQvBaseTableHeader::Serialize(ar);
  for (int i = 0; i < kCustomLabels; ++i) {
    if (ar.IsStoring()) {
      ar << m_customLabels[i] << static_cast<uint32_t>(m_customDirty[i]);
    } else {
      uint32_t flag = 0;
      ar >> m_customLabels[i] >> flag;
      m_customDirty[i] = flag;
    }
  }
}
