/*
 * Renames the archive file types of the dialog list and, for an export list, adds the archive in
 * the classic format. A fixed table maps each application mask to its archive format and two
 * string ids; a mask outside the table gets neither change.
 */
#include "rectables/CQvAllTemplates.h"

#include "rectables/RecTablesModule.h"
#include "xferkit/CFileTypes.h"

namespace {

struct ArchiveNames {
  int mask;
  int format;
  UINT currentName;  // the archive type's description now
  UINT classicName;  // the classic-format archive's description
};
constexpr ArchiveNames kArchives[] = {
    {kAppMaskAddress, kFormatAddressArchive, 239, 230},
    {kAppMaskMemo, kFormatMemoArchive, 240, 232},
    {kAppMaskDateBook, kFormatDateBookArchive, 241, 231},
    {kAppMaskToDo, kFormatToDoArchive, 242, 233},
};

// Searches the four entries in order and returns null for any mask that is not listed.
const ArchiveNames* archiveOf(int mask) {
  for (const ArchiveNames& a : kArchives) {
    if (a.mask == mask) return &a;
  }
  return nullptr;
}

}  // namespace

int CQvAllTemplates::ReadTemplatesEx(const CString& folder, const CString& extension, int importFlag) {
  ReadTemplates(folder, extension, importFlag);
  if (const ArchiveNames* archive = archiveOf(GetAppMask())) {
    for (int i = 0; i < GetCount(); ++i) {
      CFileTypes* type = nullptr;
      if (GetFileType(i, type) == TPL_OK && type && type->Format() == archive->format) {
        type->SetDesc(skarn::rectables::loadString(archive->currentName));
      }
    }
  }
  // The result of ReadTemplates is dropped; the value returned is that of LoadCustomTemplates,
  // which is always 0.
  return LoadCustomTemplates(folder, extension, importFlag);
}

int CQvAllTemplates::LoadCustomTemplates(const CString&, const CString&, int importFlag) {
  const ArchiveNames* archive = archiveOf(GetAppMask());
  if (!importFlag && archive) {
    add(kFormatClassicArchive, skarn::rectables::loadString(archive->classicName), CString());
  }
  return 0;
}
