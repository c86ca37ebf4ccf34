// The drop-target object of the desktop's object model: an OLE drop target that accepts a drag
// when one of its files has an accepted extension, and on the drop sends the accepted files, in
// drop order, to the main frame (WM_DESKTOP_FILES_DROPPED with the list of paths). Shortcuts are
// taken as their targets. The extensions are those the extension components declare, and always
// ".vcf" and ".vcs", which the shell itself imports through the modules.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "deskapp/CDroppedFileReader.h"
#include "deskapp/DesktopInterfaces.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/com/Atl.h"
#include "platform/com/DropTarget.h"

class CTuvoDropTargetObj
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IPimDropTargetUnused, &IPimDropTargetUnused::kIID, &LIBID_TuvoDesktop>,
      public IDropTarget {
 public:
  BEGIN_COM_MAP(CTuvoDropTargetObj)
  COM_INTERFACE_ENTRY(IPimDropTargetUnused)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(IDropTarget)
  END_COM_MAP()

  CTuvoDropTargetObj();

  // Adds the extensions (with their dot, compared exactly) to the accepted ones.
  void SetAcceptedExtensions(const CStringArray& extensions);
  void SetAcceptedExtensions(const std::vector<CString>& extensions);
  BOOL IsAccepted(const CString& path) const;
  // The window the drop is sent to (the main frame), null: nothing is sent.
  void SetFrame(HWND frame) { m_hFrame = frame; }

  STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  STDMETHOD(DragLeave)() override;
  STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

 private:
  std::set<std::string> m_accepted;
  CDroppedFileReader m_files;
  BOOL m_bAccept = FALSE;
  HWND m_hFrame = nullptr;
};
