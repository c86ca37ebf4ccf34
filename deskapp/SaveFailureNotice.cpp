/*
 * Failed gives the plain save error when the file's folder reports no problem, and the
 * folder-naming message only if inserting that folder into m_named succeeds; Saved erases the
 * folder again.
 */
#include "deskapp/SaveFailureNotice.h"

#include "deskapp/DeskAppResource.h"
#include "platform/base/ProgramFolders.h"

CString SaveFailureNotice::Failed(const CString& module, const CString& file) {
  CString text;
  const auto [folder, problem] = file.IsEmpty()
                                     ? skarn::ProgramFolders::FolderState{}
                                     : skarn::ProgramFolders::folderOfWindowsFile(file.GetString());
  if (problem.empty()) {
    AfxFormatString1(text, IDS_SAVE_FAILED, module);
    return text;
  }
  if (!m_named.insert(folder).second) return text;
  AfxFormatString2(text, IDS_SAVE_FAILED_FOLDER, module, CString((folder + ": " + problem).c_str()));
  return text;
}

void SaveFailureNotice::Saved(const CString& file) {
  // Skips the folder lookup while no folder is named.
  if (!m_named.empty()) m_named.erase(skarn::ProgramFolders::folderOfWindowsFile(file.GetString()).folder);
}
