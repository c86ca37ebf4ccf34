// Mail through the system's mail program (Simple MAPI "MAPI32.DLL"): a message with recipients,
// a note and file attachments is handed to the mail program, which always shows it for sending.
// Results are MAPI codes, 0 for success. The mail program does not tell whether the user sent the
// message or closed it: a cancelled compose window counts as sent (MAPI_USER_ABORT gives 0).
#pragma once

#include "platform/mfc/MFC.h"
#include "platform/ui/Mapi.h"

class CEmailAddress {
 public:
  CEmailAddress() = default;
  CEmailAddress(const char* name, const char* address) : m_strName(name), m_strAddress(address) {}

  CString m_strName;     // display name
  CString m_strAddress;  // e-mail address
};

class CMapiMailer {
 public:
  CMapiMailer() = default;
  CMapiMailer(const CMapiMailer& other);
  CMapiMailer& operator=(const CMapiMailer& other);
  ~CMapiMailer();

  // Loads the mail library; FALSE (nothing kept) when there is none.
  BOOL Initialize();
  ULONG SendMailWithUI(HWND parent, const char* subject, DWORD count, CEmailAddress* recipients);
  ULONG SendMailAttachmentWithUI(HWND parent, DWORD count, CEmailAddress* recipients, const char* subject,
                                 const char* noteText, const char* path, const char* fileName);
  // One attachment per element of paths (const char*), named by the element of names at the same
  // index. More paths than names raises the invalid-argument exception before anything is sent.
  ULONG SendMultipleMailAttachmentsWithUI(HWND parent, DWORD count, CEmailAddress* recipients,
                                          const char* subject, const char* noteText, CPtrArray* paths,
                                          CPtrArray* names);

 protected:
  BOOL BuildMapiDescriptors(MapiRecipDesc* out, DWORD count, CEmailAddress* recipients);

 private:
  ULONG send(HWND parent, const char* subject, const char* noteText, DWORD count, CEmailAddress* recipients,
             std::vector<MapiFileDesc>& files);

  HMODULE m_hMapi = nullptr;
  LPMAPISENDMAIL m_pfnSendMail = nullptr;
};
