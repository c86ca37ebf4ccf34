/*
 * Builds the Version Information property sheet. The constructor reads FileList.ini in the
 * installation folder and scans folders to fill each page's m_entries. A page turns its entries
 * into list rows only when it is first shown. Describe reads one file's version resource for its
 * description and file version. Fill calls it for each entry and then empties the entries.
 * ReadFileList splits an ini value into names, and FilesIn lists a folder's matching files in name
 * order.
 */
#include "deskapp/CVersionDlg.h"

#include <algorithm>

#include "deskapp/AboutResource.h"
#include "outside/tuvoui/FileFunctions.h"
#include "platform/base/Files.h"
#include "platform/base/LastError.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/VersionInfo.h"

IMPLEMENT_DYNAMIC(CVersionPropPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CVersionDlg, CPropertySheet)

namespace {

// Buffer length in characters for one FileList value. GetPrivateProfileString cuts longer values
// to fit.
constexpr DWORD kFileListSize = 4096;

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The files of a folder matching a pattern, in name order.
std::vector<CString> FilesIn(const CString& folder, const char* pattern) {
  std::vector<CString> names;
  WIN32_FIND_DATA found{};
  HANDLE search = ::FindFirstFile(folder + pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Directories matching the pattern are skipped, so only files are collected.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (::FindNextFile(search, &found));
  ::FindClose(search);
  // CString::Compare is case-sensitive, so "Zeta.dll" sorts before "alpha.dll".
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  return names;
}

}  // namespace

// ---- A page ---------------------------------------------------------------------------------------

CVersionPropPage::CVersionPropPage(UINT captionId, int lists)
    : CPropertyPage(IDD_VERSION_PAGE, captionId), m_nLists(lists) {}

VersionFileRow CVersionPropPage::Describe(const CString& entry) {
  VersionFileRow row;
  const int slash = entry.ReverseFind('\\');
  // The file column is the text after the last backslash: "C:\App\core.dll" shows as "core.dll",
  // and a bare name shows as it is.
  row.file = slash >= 0 ? entry.Mid(slash + 1) : entry;
  CString path = entry;
  // Only a bare name is looked up along the search path. If SearchPath finds nothing, the bare
  // name itself goes on to the version calls.
  if (slash < 0) {
    char found[MAX_PATH] = {};
    if (::SearchPath(nullptr, entry, nullptr, sizeof found, found, nullptr)) path = found;
  }
  DWORD handle = 0;
  ::SetLastError(0);
  // The last error was cleared just before this call. That way a zero size from a missing file can
  // be told apart from a zero size for any other reason.
  const DWORD size = ::GetFileVersionInfoSize(path, &handle);
  if (size == 0) {
    row.description = LoadText(::GetLastError() == ERROR_FILE_NOT_FOUND ? IDS_NOT_FOUND : IDS_NOT_AVAILABLE);
    return row;
  }
  std::vector<BYTE> block(size);
  if (!::GetFileVersionInfo(path, handle, size, block.data())) {
    row.description = LoadText(IDS_NOT_AVAILABLE);
    return row;
  }
  void* value = nullptr;
  UINT length = 0;
  // The translation entry holds a language and a code page as two WORDs, hence at least 4 bytes.
  // They are formatted into the string-block path, and FileDescription is appended. Without a
  // translation the description says not available. With a translation but no FileDescription, the
  // description stays empty.
  if (::VerQueryValue(block.data(), LoadText(IDS_TRANSLATION_QUERY), &value, &length) && length >= 4) {
    const auto* translation = static_cast<const WORD*>(value);
    CString query;
    query.Format(LoadText(IDS_STRING_FILE_INFO), translation[0], translation[1]);
    if (::VerQueryValue(block.data(), query + "FileDescription", &value, &length) && value)
      row.description = static_cast<const char*>(value);
  } else {
    row.description = LoadText(IDS_NOT_AVAILABLE);
  }
  // The root query "\" gives the fixed block, and the file version is split into four 16-bit
  // parts.
  if (::VerQueryValue(block.data(), "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const unsigned a = HIWORD(fixed->dwFileVersionMS), b = LOWORD(fixed->dwFileVersionMS),
                   c = HIWORD(fixed->dwFileVersionLS), d = LOWORD(fixed->dwFileVersionLS);
    if (d == 0)
      row.version.Format("%u.%u.%u", a, b, c);
    else
      row.version.Format("%u.%u.%u.%u", a, b, c, d);
  }
  return row;
}

BOOL CVersionPropPage::OnSetActive() {
  // Work is done on the first activation only, because subclassing the controls and inserting
  // columns must not happen twice.
  if (!m_bFilled) {
    m_bFilled = TRUE;
    if (m_pSheet)
      if (CWnd* cancel = m_pSheet->GetDlgItem(IDCANCEL)) cancel->SetWindowText("Close");
    // Both list controls are subclassed even on a one-list page, so the second can be measured and
    // hidden.
    for (int i = 0; i < 2; ++i)
      m_lists[i].SubclassDlgItem(i == 0 ? IDC_VERSION_LIST : IDC_VERSION_SECOND_LIST, this);
    // A one-list page hides the second list and stretches the first down to the second's bottom
    // edge, so one list fills the space of both.
    if (m_nLists == 1) {
      CRect first, second;
      m_lists[0].GetWindowRect(&first);
      m_lists[1].GetWindowRect(&second);
      // GetWindowRect gives screen coordinates, but MoveWindow on a child needs the page's client
      // coordinates.
      ScreenToClient(&first);
      ScreenToClient(&second);
      m_lists[1].ShowWindow(SW_HIDE);
      m_lists[0].MoveWindow(first.left, first.top, first.Width(), second.bottom - first.top);
    }
    // Only the first m_nLists lists are filled; on a one-list page, list 1 stays empty and hidden.
    for (int i = 0; i < m_nLists; ++i) Fill(i);
  }
  return CPropertyPage::OnSetActive();
}

void CVersionPropPage::Fill(int index) {
  CListCtrl& list = m_lists[index];
  // Columns are added in code once per list. The widths 100, 250 and 80 are in pixels.
  list.InsertColumn(0, LoadText(IDS_COLUMN_FILE), LVCFMT_LEFT, 100);
  list.InsertColumn(1, LoadText(IDS_COLUMN_DESCRIPTION), LVCFMT_LEFT, 250);
  list.InsertColumn(2, LoadText(IDS_COLUMN_VERSION), LVCFMT_LEFT, 80);
  int row = 0;
  for (const CString& entry : m_entries[index]) {
    // Each entry costs one version-resource read, made when the page is first shown.
    const VersionFileRow described = Describe(entry);
    list.InsertItem(row, described.file);
    list.SetItemText(row, 1, described.description);
    list.SetItemText(row, 2, described.version);
    ++row;
  }
  // The first row is selected and focused. Keyboard focus goes only to list 0, so a two-list page
  // starts there.
  if (row > 0) {
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (index == 0) list.SetFocus();
  }
  // Entries are dropped once shown, because the rows now hold everything the page displays.
  m_entries[index].clear();
}

// ---- The sheet ------------------------------------------------------------------------------------

std::vector<CString> CVersionDlg::ReadFileList(const CString& iniFile, const char* key) {
  // One zero character beyond the length given to GetPrivateProfileString keeps the text
  // terminated for the scan below.
  std::vector<char> text(kFileListSize + 1, 0);
  ::GetPrivateProfileString("FileList", key, "", text.data(), kFileListSize, iniFile);
  std::vector<CString> names;
  CString name;
  // Runs of separators give no empty names: "a.exe, ,b.dll" gives "a.exe" and "b.dll".
  for (const char* c = text.data(); *c; ++c) {
    if (*c == ' ' || *c == ',' || *c == '\t' || *c == '\r' || *c == '\n') {
      if (!name.IsEmpty()) names.push_back(name);
      name.Empty();
    } else {
      name += *c;
    }
  }
  // The last name has no separator after it, so it is added here.
  if (!name.IsEmpty()) names.push_back(name);
  return names;
}

CVersionDlg::CVersionDlg(CWnd* parent, CString installDirectory) : CPropertySheet(IDS_VERSION_SHEET, parent) {
  // The Apply button is removed.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // An empty folder argument is replaced by the UI library's installation folder, with a trailing
  // backslash added. A folder passed in is used as given and must already end in one.
  if (installDirectory.IsEmpty() && AppGetInstalledDirectory(installDirectory) &&
      !installDirectory.IsEmpty() && installDirectory.Right(1) != "\\")
    installDirectory += "\\";
  // With no folder at all, the sheet gets no pages.
  if (installDirectory.IsEmpty()) return;
  const CString ini = installDirectory + "FileList.ini";
  auto general = std::make_unique<CVersionPropPage>(IDS_VERSION_PAGE_GENERAL, 2);
  std::vector<CString> known;
  // List 0 of General holds the Executables and list 1 the Libraries. Each full path also goes
  // into known, which the Other page uses to leave these files out.
  for (int i = 0; i < 2; ++i)
    for (const CString& name : ReadFileList(ini, i == 0 ? "Executables" : "Libraries")) {
      general->m_entries[i].push_back(installDirectory + name);
      known.push_back(installDirectory + name);
    }
  auto other = std::make_unique<CVersionPropPage>(IDS_VERSION_PAGE_OTHER, 1);
  // Other searches DesktopAddins, Components and the installation folder itself, each for .dll,
  // .exe and .ocx files, in that order.
  for (const CString& folder :
       {installDirectory + "DesktopAddins\\", installDirectory + "Components\\", installDirectory})
    for (const char* pattern : {"*.dll", "*.exe", "*.ocx"})
      for (const CString& name : FilesIn(folder, pattern)) {
        const CString path = folder + name;
        // A library "X.so" is the library "X.dll" a list names.
        const CString asListed =
            path.Right(3).CompareNoCase(".so") == 0 ? path.Left(path.GetLength() - 3) + ".dll" : path;
        // A found file is left out when known holds its path, or, for a ".so" file, the same path
        // ending in ".dll", with letter case ignored.
        if (std::none_of(known.begin(), known.end(), [&](const CString& k) {
              return k.CompareNoCase(path) == 0 || k.CompareNoCase(asListed) == 0;
            }))
          other->m_entries[0].push_back(path);
      }
  auto system = std::make_unique<CVersionPropPage>(IDS_VERSION_PAGE_SYSTEM, 1);
  // System names stay bare, so Describe looks them up along the search path.
  system->m_entries[0] = ReadFileList(ini, "System");
  // Pages are added in the order General, Other, System. Ownership moves into m_pages so each page
  // lives as long as the sheet, since AddPage keeps only the pointer.
  for (auto* page : {&general, &other, &system}) {
    AddPage(page->get());
    m_pages.push_back(std::move(*page));
  }
}

BOOL CVersionDlg::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  // The Cancel button can be relabelled only after the base OnInitDialog has created the sheet's
  // buttons.
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("Close");
  return result;
}

BOOL CVersionDlg::PreTranslateMessage(MSG* pMsg) {
  // Escape ends the sheet with IDCANCEL and the key goes no further.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  return CPropertySheet::PreTranslateMessage(pMsg);
}
