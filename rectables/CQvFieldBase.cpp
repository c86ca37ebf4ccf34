/*
 * Writes a field's kind and empty flag. On load it reads both and rejects, with a badSchema
 * archive exception, a stored kind that differs from this field's.
 */
#include "rectables/CQvFieldBase.h"

#ifndef SKARN_RECTABLES_CLASSIC
void CQvFieldBase::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_kind << static_cast<BYTE>(m_bEmpty ? 1 : 0);
    return;
  }
  WORD kind = 0;
  BYTE empty = 0;
  ar >> kind >> empty;
  if (kind != m_kind) AfxThrowArchiveException(CArchiveException::badSchema);
  m_bEmpty = empty != 0;
}
#endif
