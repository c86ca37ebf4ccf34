/*
 * Serializes the base preferences, then a version number 1, the category and the view key; loading
 * any other version restores the defaults.
 */
#include "agendo/views/CDateUiPrefsData.h"

IMPLEMENT_SERIAL(CDateUiPrefsData, CUiPrefsData, 1)

void CDateUiPrefsData::Serialize(CArchive& ar) {
  CUiPrefsData::Serialize(ar);
  if (ar.IsStoring()) {
    ar << LONG(1) << m_lCategoryID << m_lViewKey;
    return;
  }
  LONG version = 0;
  ar >> version;
  // On an unknown version the category and view key are left unread and the defaults stand
  // instead.
  if (version != 1) {
    InitializeDefault();
    return;
  }
  ar >> m_lCategoryID >> m_lViewKey;
}
