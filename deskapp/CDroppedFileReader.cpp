/*
 * Reads the files of a drag-and-drop data object into a list of paths, replacing shortcuts with
 * their targets. CreateLinkResolver makes one shell-link object and its IPersistFile once and
 * reuses them. ReadFiles calls ResolveShortcut for each dropped path, which falls back to the path
 * as dropped when no resolver exists or any step fails. Clear releases the COM objects and empties
 * the list. HasDataFormat separately checks whether a data object offers a format with the wanted
 * storage.
 */
#include "deskapp/CDroppedFileReader.h"

#include <string>

#include "platform/base/Unicode.h"
#include "platform/com/Activation.h"
#include "platform/com/DataObject.h"
#include "platform/ui/DropFiles.h"

namespace {

// Room for a full path: a shortcut's target is never cut or shortened.
constexpr int kPathBuffer = 4096;

}  // namespace

BOOL CDroppedFileReader::CreateLinkResolver() {
  // A resolver that already exists is reused.
  if (m_bResolverMade) return TRUE;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                   reinterpret_cast<void**>(&m_pLink)))) {
    if (SUCCEEDED(m_pLink->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&m_pLinkFile)))) {
      m_bResolverMade = TRUE;
      return TRUE;
    }
  }
  // Releases whatever part was made and resets the flag, so ResolveShortcut passes every path
  // through unchanged. Clear also empties the file list.
  Clear();
  return TRUE;
}

void CDroppedFileReader::Clear() {
  if (m_pLinkFile) m_pLinkFile->Release();
  if (m_pLink) m_pLink->Release();
  m_pLinkFile = nullptr;
  m_pLink = nullptr;
  m_bResolverMade = FALSE;
  m_files.clear();
}

CString CDroppedFileReader::ResolveShortcut(const CString& path) {
  // ".lnk" is matched without regard to case; a shorter path cannot end in it.
  if (!m_bResolverMade || path.GetLength() < 4 || path.Right(4).CompareNoCase(".lnk") != 0) return path;
  // IPersistFile::Load takes a wide string, so the UTF-8 path is converted first.
  std::u16string wide = skarn::utf8ToUtf16(path.GetString());
  if (FAILED(m_pLinkFile->Load(reinterpret_cast<LPCOLESTR>(wide.c_str()), STGM_READ))) return path;
  // SLR_NO_UI keeps resolving from showing a dialog when the target has moved.
  if (FAILED(m_pLink->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH))) return path;
  std::string target(kPathBuffer, '\0');
  // The target's own path (no short form), so it is imported under its real name.
  if (FAILED(m_pLink->GetPath(target.data(), kPathBuffer, nullptr, 0)) || target[0] == '\0') return path;
  return CString(target.c_str());
}

BOOL CDroppedFileReader::ReadFiles(IDataObject* data) {
  if (!data) return FALSE;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return FALSE;
  auto drop = static_cast<HDROP>(medium.hGlobal);
  // Passing 0xFFFFFFFF as the index returns the number of files in the drop.
  const UINT count = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    // A null buffer returns the path's length without the terminating null, so one extra character
    // is allocated.
    const UINT length = ::DragQueryFile(drop, index, nullptr, 0);
    std::string path(length + 1, '\0');
    ::DragQueryFile(drop, index, path.data(), length + 1);
    // Files are appended to any already read, each with tag -1.
    m_files.push_back({ResolveShortcut(CString(path.c_str())), -1});
  }
  // Set even when the drop held no files.
  m_nFormat = CF_HDROP;
  ::ReleaseStgMedium(&medium);
  return TRUE;
}

BOOL HasDataFormat(IDataObject* data, int format, int storageMask) {
  IEnumFORMATETC* formats = nullptr;
  if (!data || FAILED(data->EnumFormatEtc(DATADIR_GET, &formats)) || !formats) return FALSE;
  BOOL found = FALSE;
  FORMATETC each{};
  while (!found && formats->Next(1, &each, nullptr) == S_OK) {
    // Every bit of the mask must be offered. For example, TYMED_HGLOBAL|TYMED_ISTREAM needs both;
    // the loop stops at the first match.
    found = each.cfFormat == format && (storageMask == 0 || (each.tymed & static_cast<DWORD>(storageMask)) ==
                                                                static_cast<DWORD>(storageMask));
  }
  formats->Release();
  return found;
}
