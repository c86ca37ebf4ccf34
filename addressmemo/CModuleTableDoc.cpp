#include "addressmemo/CModuleTableDoc.h"

#include "addressmemo/TableModuleExports.h"
#include "outside/tabula50/TabulaGlue.h"

namespace {

constexpr int kNoFile = -2;  // OpenTable: no file, the table is new and empty

}  // namespace

CModuleTableDoc::~CModuleTableDoc() {
  if (skarn::modules::ModuleDocument() == this) skarn::modules::ModuleDocument() = nullptr;
  GetUndoObject()->Clear();  // its records are over the table, which goes first
  m_pTable = nullptr;
}

CString CModuleTableDoc::NormalisePath(LPCTSTR path) {
  CString in = path ? path : "", out;
  for (int i = 0; i < in.GetLength(); ++i) {
    // A leading pair is a network path and stays.
    if (i > 1 && in[i] == '\\' && in[i - 1] == '\\') continue;
    out += in[i];
  }
  return out;
}

void CModuleTableDoc::ReplaceTable(std::unique_ptr<CDbTable> table, BOOL sameFile) {
  UpdateAllViews(nullptr, MODULE_HINT_TABLE_CLOSING, reinterpret_cast<CObject*>(&sameFile));
  GetUndoObject()->Clear();
  m_table = std::move(table);
  m_pTable = m_table.get();
  UpdateAllViews(nullptr, MODULE_HINT_TABLE_OPENED);
}

BOOL CModuleTableDoc::OnOpenDocument(LPCTSTR path) {
  const CString file = NormalisePath(path);
  std::unique_ptr<CDbTable> table = MakeTable();
  const int rc = OpenTable(table.get(), file, TRUE);
  const BOOL read = rc == 0 || rc == kNoFile;
  const BOOL sameFile = read && !m_strRead.IsEmpty() && file.CompareNoCase(m_strRead) == 0;
  m_strRead = read ? file : CString();
  m_strDataFilePath = file;
  m_strUnreadable = read ? CString() : file;
  m_nOpenFailure = read ? 0 : rc;
  // An unreadable file shows nothing of it, and nothing of the table shown before (another user's).
  ReplaceTable(read ? std::move(table) : MakeTable(), sameFile);
  SetModifiedFlag(FALSE);
  return read;
}

// An editor's text that could not be written fails the save, after the rest of the table was saved:
// the text stays in the editor, and the desktop does not go on as if it were kept.
BOOL CModuleTableDoc::OnSaveDocument(LPCTSTR path) {
  const CString file = NormalisePath(path);
  if (!m_table) return FALSE;
  if (!m_strUnreadable.IsEmpty() && file.CompareNoCase(m_strUnreadable) == 0) return FALSE;
  BOOL editsKept = TRUE;
  UpdateAllViews(nullptr, MODULE_HINT_KEEP_EDITS, reinterpret_cast<CObject*>(&editsKept));
  if (!HasUnsavedChanges(file)) return editsKept;
  if (SaveTable(m_table.get(), file, TRUE, FALSE) != 0) return FALSE;
  SetModifiedFlag(FALSE);
  return editsKept;
}

// A new user's empty table is written all the same, so the user's file exists from the first save.
BOOL CModuleTableDoc::HasUnsavedChanges(const CString& file) {
  return IsModified() || m_table->IsDirty() || ::GetFileAttributes(file) == INVALID_FILE_ATTRIBUTES;
}
