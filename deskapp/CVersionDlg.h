// The Version Information sheet: the program's files with their descriptions and file versions.
// General lists "Executables" and "Libraries" of "FileList.ini" in the installation folder, Other
// the libraries and programs found in the add-ins, components and installation folders that
// General does not list, System the system files "System" names.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/MFC.h"

// One row of a list: the file name, its description and its file version.
struct VersionFileRow {
  CString file, description, version;
};

class CVersionPropPage : public CPropertyPage {
  DECLARE_DYNAMIC(CVersionPropPage)

 public:
  CVersionPropPage(UINT captionId, int lists);

  // What a row shows for an entry: a path (looked up in its folder) or a bare name (looked up
  // along the search path).
  static VersionFileRow Describe(const CString& entry);

  std::vector<CString> m_entries[2];
  CListCtrl& GetList(int index) { return m_lists[index]; }

 protected:
  BOOL OnSetActive() override;

 private:
  void Fill(int index);

  int m_nLists;
  BOOL m_bFilled = FALSE;
  CListCtrl m_lists[2];
};

class CVersionDlg : public CPropertySheet {
  DECLARE_DYNAMIC(CVersionDlg)

 public:
  // `installDirectory` ends with a backslash; empty: the installation folder the UI library reports.
  explicit CVersionDlg(CWnd* parent, CString installDirectory = CString());

  // The names of a "FileList" value, split at blanks, commas, tabs and line ends.
  static std::vector<CString> ReadFileList(const CString& iniFile, const char* key);
  CVersionPropPage* GetVersionPage(int index) { return m_pages.at(static_cast<size_t>(index)).get(); }

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 private:
  std::vector<std::unique_ptr<CVersionPropPage>> m_pages;
};
