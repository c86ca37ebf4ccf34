// The object model's AddinManager reaches the frame's add-in manager through this link: ids and
// texts pass through; a resource instance crosses the object model as a 32-bit number, which
// holds every module handle this platform gives out (a refused one is not cut).
#pragma once

#include "deskapp/CAddinManagerLink.h"

class CAddinManagerCore;

class CAddinHostLink : public CAddinManagerLink {
 public:
  explicit CAddinHostLink(CAddinManagerCore& manager) : m_manager(manager) {}

  BOOL RegisterCommand(LONG cookie, const CString& name, IUnknown* command, LONG* commandId) override;
  BOOL SetCommandDetails(LONG commandId, int bitmapKind, LONG instance, LONG bitmapId,
                         const CString& bitmapFile, const CString& uiText, LONG supportedPims) override;
  BOOL SetCommandEnableInfo(LONG commandId, LONG creator, LONG enable) override;
  BOOL SetCommandContextMenuInfo(LONG commandId, LONG creator, const CString& selectedText,
                                 const CString& unselectedText) override;

 private:
  CAddinManagerCore& m_manager;
};
