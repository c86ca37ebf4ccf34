/*
 * Loads and saves a view-state record through an MFC archive; any failure to open or read the file
 * falls back to InitializeDefault, and Load returns FALSE.
 */
#include "sharekit/CUiPrefsData.h"

#include "sharekit/ArchiveFile.h"

IMPLEMENT_SERIAL(CUiPrefsData, CObject, 1)

void CUiPrefsData::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
}

BOOL CUiPrefsData::Load(const char* path) {
  CFile file;
  // Exclusive sharing refuses the open while another handle has the file, which is then treated
  // like a missing file.
  if (!file.Open(path, CFile::modeRead | CFile::shareExclusive)) {
    InitializeDefault();
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    Serialize(ar);
    ar.Close();
    file.Close();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    // bNoFlushOnDelete keeps the archive from flushing as it unwinds, and Abort closes the file
    // without raising another exception.
    file.Abort();
    InitializeDefault();
    return FALSE;
  }
}

BOOL CUiPrefsData::Save(const char* path) {
  return skarn::sharekit::saveArchived(path, [this](CArchive& ar) { Serialize(ar); });
}
