// One desktop per session: the marker "SkarnDesktopMutex" (a 32-byte named mapping) held by the
// first instance, the first instance's main frame as a second start finds it, and the hand-over
// of a command line to it as a global atom.
#pragma once

#include "platform/mfc/MFC.h"

class CInstanceMarker {
 public:
  static constexpr const char* kName = "SkarnDesktopMutex";
  // How long the hand-over waits for the first instance's reply.
  static constexpr UINT kForwardTimeout = 5000;
  // The first instance's reply to a command line while a synchronisation holds it: the line was not
  // taken, and its sender says so as a start refused for the synchronisation does.
  static constexpr LRESULT kRefusedForSync = static_cast<LRESULT>(0xF0000005);

  CInstanceMarker() = default;
  ~CInstanceMarker() { Release(); }
  CInstanceMarker(const CInstanceMarker&) = delete;
  CInstanceMarker& operator=(const CInstanceMarker&) = delete;

  // Creates the marker. FALSE when another process holds it (this is a second instance, and the
  // marker is not kept) or it cannot be made.
  BOOL Acquire();
  BOOL IsHeld() const { return m_hMarker != nullptr; }
  void Release();

  // The first instance's main frame: a window of class "Orrin VK-7" answering
  // WM_DESKTOP_SYNC_NOTIFY 0 with WM_DESKTOP_SYNC_NOTIFY; null when there is none.
  static HWND FindRunningDesktop();
  // Sends the command line as WM_DESKTOP_COMMAND_LINE (a global atom, 5000 ms at most). Nothing is
  // sent for an empty line (TRUE). FALSE when the atom cannot be made (more than 255 characters) or
  // the frame does not take it: a line is never sent as atom 0. The frame's reply goes to `reply`
  // when given: 0 taken, kRefusedForSync while a synchronisation holds the desktop.
  static BOOL ForwardCommandLine(HWND frame, const char* commandLine, LRESULT* reply = nullptr);

 private:
  HANDLE m_hMarker = nullptr;
};
