/*
 * Drop target that takes files whose path ends in ".vcf", ".vcs" or ".ics" in any case, following
 * ".lnk" shortcuts to their targets. OnDragEnter decides once per drag whether any dropped path is
 * acceptable and stores the effect, which OnDragOver then repeats. OnDrop accepts only a copy and
 * gathers the acceptable paths with shortcuts resolved. It then sends a pointer to that list to
 * the main window's top-level frame, or to the main window itself when there is no frame.
 * ResolveIt reads a shortcut through the shell-link COM object.
 */
#include "sharekit/CTuvoOleDropTarget.h"

#include <string>

#include "platform/base/Unicode.h"
#include "platform/com/Activation.h"
#include "platform/com/ShellLink.h"
#include "platform/ipc/Clipboard.h"
#include "platform/ui/DropFiles.h"
#include "sharekit/HostMessages.h"

namespace {

bool endsWithNoCase(const CString& text, const char* ending) {
  // When the ending is longer than the text, Right returns the whole text, so "a" compared with
  // ".vcf" is simply unequal.
  CString tail = text.Right(static_cast<int>(std::char_traits<char>::length(ending)));
  return tail.CompareNoCase(ending) == 0;
}

}  // namespace

// Walks every format of the data object, and each CF_HDROP entry appends its file names to out in
// order. It returns &out so a call can be chained.
CStringArray* CTuvoOleDropTarget::droppedPaths(COleDataObject* pDataObject, CStringArray& out) {
  FORMATETC format{};
  pDataObject->BeginEnumFormats();
  while (pDataObject->GetNextFormat(&format)) {
    if (format.cfFormat != CF_HDROP) continue;
    HGLOBAL block = pDataObject->GetGlobalData(CF_HDROP, &format);
    if (!block) continue;
    auto drop = static_cast<HDROP>(block);
    // An index of 0xFFFFFFFF makes DragQueryFile return the number of files rather than a name.
    UINT count = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char name[MAX_PATH + 1] = {};
      // A name whose query returns zero characters is skipped, not added as an empty string.
      if (::DragQueryFile(drop, i, name, sizeof name) > 0) out.Add(name);
    }
    ::GlobalFree(block);
  }
  return &out;
}

DROPEFFECT CTuvoOleDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point) {
  // Decided once on entering, from every path in the data; OnDragOver reuses it whatever the
  // position or keys.
  m_dropEffect = AreFilesAcceptable(pDataObject, point) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return m_dropEffect;
}

DROPEFFECT CTuvoOleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
  return m_dropEffect;
}

// TRUE at the first acceptable path; no dropped paths gives FALSE.
BOOL CTuvoOleDropTarget::AreFilesAcceptable(COleDataObject* pDataObject, CPoint) {
  CStringArray paths;
  droppedPaths(pDataObject, paths);
  for (INT_PTR i = 0; i < paths.GetSize(); ++i)
    if (IsFileAcceptable(paths[i])) return TRUE;
  return FALSE;
}

// The path is taken by value, so resolving a shortcut here leaves the caller's string alone.
BOOL CTuvoOleDropTarget::IsFileAcceptable(CString path) {
  CWnd* main = AfxGetMainWnd();
  ResolveFilename(main ? main->GetSafeHwnd() : nullptr, path);
  // Example: "Card.VCF" passes; "x.lnk" pointing at "a.vcs" passes after resolving; an
  // unresolvable shortcut becomes empty and fails.
  return endsWithNoCase(path, ".vcf") || endsWithNoCase(path, ".vcs") || endsWithNoCase(path, ".ics");
}

void CTuvoOleDropTarget::ResolveFilename(HWND hWnd, CString& path) {
  CString lower = path;
  lower.MakeLower();
  if (!endsWithNoCase(lower, ".lnk")) return;
  char target[MAX_PATH + 1] = {};
  ResolveIt(hWnd, path, target);
  // ResolveIt clears target first, so a failed resolution leaves the path empty.
  path = target;
}

// Chains the COM steps (create, load the file, resolve, get the path), and each step runs only if
// the previous one succeeded. It returns the last HRESULT, and target is filled only when every
// step succeeds. target must hold MAX_PATH + 1 characters.
HRESULT CTuvoOleDropTarget::ResolveIt(HWND hWnd, const char* shortcut, char* target) {
  *target = 0;
  IShellLinkA* link = nullptr;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                  reinterpret_cast<void**>(&link));
  if (FAILED(hr)) return hr;
  IPersistFile* file = nullptr;
  hr = link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file));
  if (SUCCEEDED(hr)) {
    WCHAR wide[MAX_PATH + 1] = {};
    ::MultiByteToWideChar(CP_ACP, 0, shortcut, -1, wide, MAX_PATH);
    hr = file->Load(wide, STGM_READ);
    if (SUCCEEDED(hr)) hr = link->Resolve(hWnd, SLR_ANY_MATCH);
    if (SUCCEEDED(hr)) {
      char path[MAX_PATH + 1] = {};
      WIN32_FIND_DATAA data{};
      // SLGP_SHORTPATH asks for the target's short-name form.
      hr = link->GetPath(path, MAX_PATH, &data, SLGP_SHORTPATH);
      if (SUCCEEDED(hr)) {
        std::char_traits<char>::copy(target, path, std::char_traits<char>::length(path) + 1);
      }
    }
    file->Release();
  }
  link->Release();
  return hr;
}

BOOL CTuvoOleDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint) {
  // Only a copy is handled, matching the effect OnDragEnter offered.
  if (dropEffect != DROPEFFECT_COPY) return FALSE;
  CStringArray dropped, accepted;
  droppedPaths(pDataObject, dropped);
  CWnd* main = AfxGetMainWnd();
  for (INT_PTR i = 0; i < dropped.GetSize(); ++i) {
    // IsFileAcceptable resolves its own copy, so the path is resolved again here to store the
    // target rather than the shortcut.
    if (!IsFileAcceptable(dropped[i])) continue;
    CString path = dropped[i];
    ResolveFilename(main ? main->GetSafeHwnd() : nullptr, path);
    accepted.Add(path);
  }
  if (accepted.IsEmpty()) return FALSE;
  CWnd* frame = main ? main->GetTopLevelFrame() : nullptr;
  if (!frame && main) frame = main;
  if (!frame) return FALSE;
  // Sent rather than posted: the list is a local, alive only until SendMessage returns, so the
  // frame must not keep the pointer.
  frame->SendMessage(WM_DESKTOP_FILES_DROPPED, 0, reinterpret_cast<LPARAM>(&accepted));
  return TRUE;
}
