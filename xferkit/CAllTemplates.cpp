/*
 * Builds the list of file types an import or export dialog offers: first the built-in rows of
 * kFileTypeRows that fit the application mask and the direction, then one entry per usable
 * template file in a folder, taken in name order. Each entry is a CFileTypes made on the heap,
 * owned by m_types and counted by m_count, and clear deletes them all. Every ReadTemplates starts
 * with clear, so pointers handed out by GetFileType or GetExtType are only good until the next
 * ReadTemplates or the destructor.
 */
#include "xferkit/CAllTemplates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "xferkit/TextCodecs.h"
#include "xferkit/TextStream.h"
#include "xferkit/XferKitModule.h"

namespace {

// A row of kBoth is offered in both directions; a row of kImport or kExport is offered only in the
// direction it names.
enum : int { kImport = 1, kExport = 2, kBoth = 3 };

// One built-in type. It is listed when appMask shares a bit with the list's m_appMask and its
// direction fits; stringId is the resource string used as the entry's description.
struct FileTypeRow {
  int direction;
  int format;
  UINT stringId;
  int appMask;
};

// Rows are listed in table order, which fixes the indices of the built-ins. Example: mask
// kAppMaskMemo on export lists 4007, 4014, 4005, 4004, in that order.
constexpr FileTypeRow kFileTypeRows[] = {
    {kBoth, kFormatAddressArchive, 4006, kAppMaskAddress},
    {kBoth, kFormatMemoArchive, 4007, kAppMaskMemo},
    {kBoth, kFormatDateBookArchive, 4008, kAppMaskDateBook},
    {kBoth, kFormatToDoArchive, 4009, kAppMaskToDo},
    {kImport, kFormatCsv, 4001, kAppMaskAddress | kAppMaskMemo},
    {kExport, kFormatCsv, 4014, kAppMaskAddress | kAppMaskMemo},
    {kImport, kFormatTsv, 4002, kAppMaskAddress | kAppMaskMemo},
    {kExport, kFormatTsv, 4005, kAppMaskAddress | kAppMaskMemo},
    {kBoth, kFormatText, 4004, kAppMaskMemo},
    {kImport, kFormatVCard, 4050, kAppMaskAddress},
    {kImport, kFormatVCalendar, 4051, kAppMaskDateBook},
};

// The template kind named by the first field of a template file; -1 for any other text.
int templateFormat(const CString& kind) {
  if (kind.CompareNoCase("CSV") == 0) return kFormatCsv;
  if (kind.CompareNoCase("TSV") == 0) return kFormatTsv;
  if (kind.CompareNoCase("DBF") == 0) return kFormatDbf;
  return -1;
}

// The names of plain files matching the pattern, with folders left out; empty when nothing matches
// or the search cannot start.
std::vector<CString> findFiles(const CString& pattern) {
  std::vector<CString> names;
  WIN32_FIND_DATA data{};
  HANDLE find = FindFirstFile(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
  } while (FindNextFile(find, &data));
  FindClose(find);
  // Listed by name, so the dialog's order does not depend on the file system.
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
  return names;
}

}  // namespace

CAllTemplates::~CAllTemplates() {
  clear();
}

// Deletes each owned entry and empties the array, keeping m_count equal to the array size at 0.
void CAllTemplates::clear() {
  while (m_types.GetSize() > 0) {
    delete m_types.GetAt(0);
    m_types.RemoveAt(0);
  }
  m_count = 0;
}

// filename stays empty for built-in rows and is the file's path for templates.
void CAllTemplates::add(int format, const CString& desc, const CString& filename) {
  auto type = std::make_unique<CFileTypes>();
  type->SetFormat(format);
  type->SetDesc(desc);
  type->SetFilename(filename);
  m_types.Add(type.release());
  ++m_count;
}

TplError CAllTemplates::ReadTemplates(const CString& folder, const CString& extension, int importFlag) {
  clear();
  const int direction = importFlag ? kImport : kExport;
  for (const FileTypeRow& row : kFileTypeRows) {
    if ((row.appMask & m_appMask) == 0) continue;
    if (row.direction != kBoth && row.direction != direction) continue;
    add(row.format, skarn::xferkit::loadString(row.stringId), CString());
  }
  // With no folder or no extension, only the built-in rows are listed.
  if (folder.IsEmpty() || extension.IsEmpty()) return TPL_OK;

  TplError result = TPL_OK;
  // A template that fails to open does not stop the scan; the remaining files are still read.
  for (const CString& name : findFiles(folder + "\\*." + extension)) {
    if (!readTemplate(folder + "\\" + name)) result = TPL_CANNOT_OPEN;
  }
  return result;
}

bool CAllTemplates::readTemplate(const CString& path) {
  skarn::TextReader in;
  if (!in.open(path)) return false;
  CString kind;
  // A file that opens but has no first field, or names a kind other than CSV, TSV or DBF, is
  // passed over yet still counts as success.
  if (SVGetField(in, kind, ',') != 1) return true;
  const int format = templateFormat(kind);
  if (format < 0) return true;
  CString desc;
  // A template with no description field is still listed, with an empty description.
  if (SVGetField(in, desc, ',') != 1) desc.Empty();
  add(format, desc, path);
  return true;
}

TplError CAllTemplates::GetFileType(int index, CFileTypes*& type) {
  if (index < 0 || index >= m_count) return TPL_BAD_INDEX;
  type = static_cast<CFileTypes*>(m_types.GetAt(index));
  return TPL_OK;
}

// The match is against each description's text, and only the extension is lower-cased, so "CSV"
// looks for "|*.csv". type is left at the last entry examined even when -1 is returned.
int CAllTemplates::GetExtType(const CString& extension, CFileTypes*& type) {
  CString lower = extension;
  lower.MakeLower();
  const CString wanted = "|*." + lower;
  for (int i = 0; i < m_count; ++i) {
    type = static_cast<CFileTypes*>(m_types.GetAt(i));
    if (type->GetDesc().Find(wanted) >= 0) return i;
  }
  return -1;
}
