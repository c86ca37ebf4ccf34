/*
 * Keeps one desktop per session with a named file mapping held for this object's life, finds a
 * running desktop's main frame by its window class and a ping, and hands it a command line as a
 * global atom. The two static calls need no marker.
 */
#include "deskapp/CInstanceMarker.h"

#include <cstring>

#include "platform/ipc/Atoms.h"
#include "sharekit/HostMessages.h"

BOOL CInstanceMarker::Acquire() {
  if (m_hMarker) return TRUE;
  HANDLE marker = ::CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, kName);
  if (!marker) return FALSE;
  // When the name already exists the call still opens that mapping; its handle is closed so that
  // only the first instance keeps one.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(marker);
    return FALSE;
  }
  m_hMarker = marker;
  return TRUE;
}

void CInstanceMarker::Release() {
  if (m_hMarker) ::CloseHandle(m_hMarker);
  m_hMarker = nullptr;
}

HWND CInstanceMarker::FindRunningDesktop() {
  HWND frame = ::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr);
  if (!frame) return nullptr;
  DWORD_PTR reply = 0;
  if (!::SendMessageTimeout(frame, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_PING, 0, SMTO_NORMAL, kForwardTimeout,
                            &reply))
    return nullptr;
  // Only a frame that echoes the message's own number counts; any other reply, or no reply in
  // time, gives null.
  return reply == WM_DESKTOP_SYNC_NOTIFY ? frame : nullptr;
}

BOOL CInstanceMarker::ForwardCommandLine(HWND frame, const char* commandLine, LRESULT* reply) {
  if (reply) *reply = 0;
  if (!commandLine || !*commandLine) return TRUE;
  if (std::strlen(commandLine) > static_cast<size_t>(DESKTOP_COMMAND_LINE_MAX)) return FALSE;
  ATOM atom = ::GlobalAddAtom(commandLine);
  if (atom == 0) return FALSE;
  DWORD_PTR answer = 0;
  BOOL sent = ::SendMessageTimeout(frame, WM_DESKTOP_COMMAND_LINE, atom, 0, SMTO_NORMAL, kForwardTimeout,
                                   &answer) != 0;
  ::GlobalDeleteAtom(atom);
  if (sent && reply) *reply = static_cast<LRESULT>(answer);
  return sent;
}
