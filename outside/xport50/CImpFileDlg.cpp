#include "outside/xport50/CImpFileDlg.h"

#include "outside/xport50/Xport50Module.h"

namespace {

// A string of the resource chain, the library's own when the chain has none.
CString chainString(UINT id) {
  CString text;
  if (!text.LoadString(id) || text.IsEmpty()) text = skarn::xport::loadString(id);
  return text;
}

}  // namespace

CImpFileDlg::CImpFileDlg(LPCTSTR filter, CWnd* parent, UINT titleId)
    : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter,
                  parent),
      m_strTitle(chainString(titleId)) {
  m_ofn.lpstrTitle = m_strTitle.GetString();
}
