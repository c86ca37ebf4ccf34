/*
 * Decides, by file extension, whether a drag onto the desktop carries files it takes, and on the
 * drop passes the accepted paths to the main frame. DragEnter reads the dragged file list once
 * into m_files and sets m_bAccept. DragOver only repeats that answer, and Drop reuses the stored
 * list instead of the data object it is given. DragLeave clears both, and Drop ends by calling it.
 */
#include "deskapp/CTuvoDropTargetObj.h"

#include "platform/mfc/ResourceChain.h"

#include <algorithm>

#include "platform/com/DataObject.h"
#include "sharekit/HostMessages.h"

namespace {

// The extension part of a file name with its dot ("" when the name has none).
CString ExtensionOf(const CString& path) {
  const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  const int dot = path.ReverseFind('.');
  // Only a dot after the last slash counts: "C:\x.y\card" gives "" and "C:\x\card.vcf" gives
  // ".vcf".
  return dot > slash ? path.Mid(dot) : CString();
}

}  // namespace

CTuvoDropTargetObj::CTuvoDropTargetObj() {
  // The set starts with these three; added extensions go into the same set, where duplicates
  // collapse.
  m_accepted = {".vcf", ".vcs", ".ics"};
}

void CTuvoDropTargetObj::SetAcceptedExtensions(const CStringArray& extensions) {
  for (INT_PTR i = 0; i < extensions.GetSize(); ++i) m_accepted.insert(extensions[i].GetString());
}

void CTuvoDropTargetObj::SetAcceptedExtensions(const std::vector<CString>& extensions) {
  for (const CString& extension : extensions) m_accepted.insert(extension.GetString());
}

BOOL CTuvoDropTargetObj::IsAccepted(const CString& path) const {
  const CString extension = ExtensionOf(path);
  return !extension.IsEmpty() && m_accepted.count(extension.GetString()) > 0;
}

STDMETHODIMP CTuvoDropTargetObj::DragEnter(IDataObject* pDataObj, DWORD, POINTL, DWORD* pdwEffect) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  m_bAccept = FALSE;
  m_files.Clear();
  m_files.CreateLinkResolver();
  // The drag is accepted if any one file passes, even when others do not; the drop later sends
  // only the files that pass.
  if (pDataObj && HasDataFormat(pDataObj, CF_HDROP, TYMED_HGLOBAL) && m_files.ReadFiles(pDataObj))
    for (const DroppedFile& file : m_files.GetFiles())
      if (IsAccepted(file.path)) m_bAccept = TRUE;
  if (pdwEffect) *pdwEffect = m_bAccept ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

STDMETHODIMP CTuvoDropTargetObj::DragOver(DWORD, POINTL, DWORD* pdwEffect) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (pdwEffect) *pdwEffect = m_bAccept ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

STDMETHODIMP CTuvoDropTargetObj::DragLeave() {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  m_bAccept = FALSE;
  m_files.Clear();
  return S_OK;
}

STDMETHODIMP CTuvoDropTargetObj::Drop(IDataObject*, DWORD, POINTL, DWORD*) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (m_bAccept) {
    CStringArray accepted;
    for (const DroppedFile& file : m_files.GetFiles())
      if (IsAccepted(file.path)) accepted.Add(file.path);
    // Sent, so the list lives while the frame reads it.
    if (m_hFrame && ::IsWindow(m_hFrame))
      ::SendMessage(m_hFrame, WM_DESKTOP_FILES_DROPPED, 0, reinterpret_cast<LPARAM>(&accepted));
  }
  return DragLeave();
}
