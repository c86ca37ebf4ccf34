/*
 * Sends mail through MAPISendMail from MAPI32.DLL, loaded by Initialize. All three public senders
 * build their attachment list and go through send. send makes a recipient descriptor per address
 * and asks the mail program to show its compose dialog. Without a successful Initialize, every
 * send returns MAPI_E_FAILURE. Copies load the library again, so each object's FreeLibrary
 * releases only its own reference. The descriptors borrow the caller's strings, so those must stay
 * valid for the length of the call.
 */
#include "sharekit/CMapiMailer.h"

#include <vector>

#include "platform/base/Modules.h"

CMapiMailer::CMapiMailer(const CMapiMailer& other) {
  *this = other;
}

CMapiMailer& CMapiMailer::operator=(const CMapiMailer& other) {
  // Without this guard, self-assignment would free the library before testing other.m_hMapi.
  if (this == &other) return *this;
  if (m_hMapi) ::FreeLibrary(m_hMapi);
  m_hMapi = nullptr;
  m_pfnSendMail = nullptr;
  // The copy holds the library too, so that each object frees its own reference.
  if (other.m_hMapi && (m_hMapi = ::LoadLibrary("MAPI32.DLL")) != nullptr)
    m_pfnSendMail = other.m_pfnSendMail;
  return *this;
}

CMapiMailer::~CMapiMailer() {
  if (m_hMapi) ::FreeLibrary(m_hMapi);
}

BOOL CMapiMailer::Initialize() {
  HMODULE module = ::LoadLibrary("MAPI32.DLL");
  if (!module) return FALSE;
  auto send = reinterpret_cast<LPMAPISENDMAIL>(::GetProcAddress(module, "MAPISendMail"));
  if (!send) {
    ::FreeLibrary(module);
    return FALSE;
  }
  // The earlier library is released only after the new one has proved usable, so a failed call
  // keeps the old state.
  if (m_hMapi) ::FreeLibrary(m_hMapi);
  m_hMapi = module;
  m_pfnSendMail = send;
  return TRUE;
}

BOOL CMapiMailer::BuildMapiDescriptors(MapiRecipDesc* out, DWORD count, CEmailAddress* recipients) {
  for (DWORD i = 0; i < count; ++i) {
    out[i] = MapiRecipDesc{};
    out[i].ulRecipClass = MAPI_TO;
    // The descriptors point into the CString buffers of recipients. The const_cast is needed only
    // because the MAPI fields are non-const pointers.
    out[i].lpszName = const_cast<LPSTR>(recipients[i].m_strName.GetString());
    out[i].lpszAddress = const_cast<LPSTR>(recipients[i].m_strAddress.GetString());
  }
  return TRUE;
}

ULONG CMapiMailer::send(HWND parent, const char* subject, const char* noteText, DWORD count,
                        CEmailAddress* recipients, std::vector<MapiFileDesc>& files) {
  if (!m_pfnSendMail) return MAPI_E_FAILURE;
  // A count of 0 gives an empty vector and a null recipient list.
  std::vector<MapiRecipDesc> recips(count);
  if (count) BuildMapiDescriptors(recips.data(), count, recipients);
  MapiMessage message{};
  message.lpszSubject = const_cast<LPSTR>(subject);
  message.lpszNoteText = const_cast<LPSTR>(noteText);
  message.nRecipCount = count;
  message.lpRecips = count ? recips.data() : nullptr;
  message.nFileCount = static_cast<ULONG>(files.size());
  message.lpFiles = files.empty() ? nullptr : files.data();
  ULONG result =
      m_pfnSendMail(0, reinterpret_cast<ULONG_PTR>(parent), &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
  return result == MAPI_USER_ABORT ? SUCCESS_SUCCESS : result;
}

namespace {

MapiFileDesc fileRecord(const char* path, const char* name) {
  MapiFileDesc file{};
  file.nPosition = 0xFFFFFFFF;
  file.lpszPathName = const_cast<LPSTR>(path);
  file.lpszFileName = const_cast<LPSTR>(name);
  return file;
}

}  // namespace

ULONG CMapiMailer::SendMailWithUI(HWND parent, const char* subject, DWORD count, CEmailAddress* recipients) {
  // An empty list makes send pass a null attachment array with a count of 0.
  std::vector<MapiFileDesc> none;
  return send(parent, subject, nullptr, count, recipients, none);
}

ULONG CMapiMailer::SendMailAttachmentWithUI(HWND parent, DWORD count, CEmailAddress* recipients,
                                            const char* subject, const char* noteText, const char* path,
                                            const char* fileName) {
  std::vector<MapiFileDesc> files{fileRecord(path, fileName)};
  return send(parent, subject, noteText, count, recipients, files);
}

ULONG CMapiMailer::SendMultipleMailAttachmentsWithUI(HWND parent, DWORD count, CEmailAddress* recipients,
                                                     const char* subject, const char* noteText,
                                                     CPtrArray* paths, CPtrArray* names) {
  INT_PTR n = paths ? paths->GetSize() : 0;
  // A null paths array means no attachments. Otherwise every path needs a name at the same index,
  // or the function throws before anything is built.
  if (n > 0 && (!names || names->GetSize() < n)) AfxThrowInvalidArgException();
  std::vector<MapiFileDesc> files;
  for (INT_PTR i = 0; i < n; ++i)
    files.push_back(
        fileRecord(static_cast<const char*>(paths->GetAt(i)), static_cast<const char*>(names->GetAt(i))));
  return send(parent, subject, noteText, count, recipients, files);
}
