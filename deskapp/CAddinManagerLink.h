// What the AddinManager object of the object model asks of the desktop's add-in manager: register
// an add-in's command and describe, enable and place it. The add-in host answers it; until one is
// installed (SetAddinManagerLink), every call is refused as the manager refuses an unknown cookie
// or command id.
#pragma once

#include "platform/base/Base.h"

struct IUnknown;

// Bitmap source kinds of a command's details.
constexpr int ADDIN_BITMAP_NONE = 0;
constexpr int ADDIN_BITMAP_RESOURCE = 1;  // instance and bitmap id
constexpr int ADDIN_BITMAP_FILE = 2;      // a bitmap file

class CAddinManagerLink {
 public:
  virtual ~CAddinManagerLink() = default;
  // Registers a command of the add-in `cookie` with its command object; the new id into
  // `commandId`. FALSE: the cookie names no add-in.
  virtual BOOL RegisterCommand(LONG cookie, const CString& name, IUnknown* command, LONG* commandId) = 0;
  // FALSE for every call below: the command id is unknown.
  virtual BOOL SetCommandDetails(LONG commandId, int bitmapKind, LONG instance, LONG bitmapId,
                                 const CString& bitmapFile, const CString& uiText, LONG supportedPims) = 0;
  virtual BOOL SetCommandEnableInfo(LONG commandId, LONG creator, LONG enable) = 0;
  virtual BOOL SetCommandContextMenuInfo(LONG commandId, LONG creator, const CString& selectedText,
                                         const CString& unselectedText) = 0;
};

// The link of this process (null: no add-in manager).
CAddinManagerLink* GetAddinManagerLink();
void SetAddinManagerLink(CAddinManagerLink* link);
