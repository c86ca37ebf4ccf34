#include "deskapp/SaveFailureNotice.h"

#include "deskapp/DeskAppResource.h"
#include "platform/base/PathMap.h"
#include "platform/base/ProgramFolders.h"

std::string SaveFailureNotice::FolderOf(const CString& file) {
  return skarn::PathMap::toLinux(file.GetString()).lexically_normal().parent_path().string();
}

CString SaveFailureNotice::Failed(const CString& module, const CString& file) {
  CString text;
  const std::string folder = file.IsEmpty() ? std::string() : FolderOf(file);
  const std::string problem = folder.empty() ? std::string() : skarn::ProgramFolders::writeProblem(folder);
  if (problem.empty()) {
    AfxFormatString1(text, IDS_SAVE_FAILED, module);
    return text;
  }
  if (!m_named.insert(folder).second) return text;
  AfxFormatString2(text, IDS_SAVE_FAILED_FOLDER, module, CString((folder + ": " + problem).c_str()));
  return text;
}

void SaveFailureNotice::Saved(const CString& file) {
  m_named.erase(FolderOf(file));
}
