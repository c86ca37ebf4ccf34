/*
 * Forwards the object model's add-in calls to the frame's CAddinManagerCore and converts types on
 * the way. Creators become DWORDs, bitmap ids become UINTs, and the resource instance number
 * becomes a module handle. Each call returns the manager's answer unchanged.
 */
#include "deskapp/CAddinHostLink.h"

#include "deskapp/CAddinManagerCore.h"

BOOL CAddinHostLink::RegisterCommand(LONG cookie, const CString& name, IUnknown* command, LONG* commandId) {
  return m_manager.RegisterCommand(cookie, name, command, commandId);
}

BOOL CAddinHostLink::SetCommandDetails(LONG commandId, int bitmapKind, LONG instance, LONG bitmapId,
                                       const CString& bitmapFile, const CString& uiText, LONG supportedPims) {
  // A negative instance is refused with FALSE before any conversion. 0 passes through as a null
  // module, which AddToolBarButton then refuses for a resource bitmap.
  if (instance < 0) return FALSE;
  const auto module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(instance));
  return m_manager.SetCommandDetails(commandId, bitmapKind, module, static_cast<UINT>(bitmapId), bitmapFile,
                                     uiText, supportedPims);
}

BOOL CAddinHostLink::SetCommandEnableInfo(LONG commandId, LONG creator, LONG enable) {
  return m_manager.SetCommandEnable(commandId, static_cast<DWORD>(creator), enable);
}

BOOL CAddinHostLink::SetCommandContextMenuInfo(LONG commandId, LONG creator, const CString& selectedText,
                                               const CString& unselectedText) {
  return m_manager.SetCommandContextTexts(commandId, static_cast<DWORD>(creator), selectedText,
                                          unselectedText);
}
