// The restarter's one decision, made at every timer tick: wait while the old desktop is still
// there (its main window "Orrin VK-7", or its process, which holds the marker "SkarnDesktopMutex"
// until it ends), then start the desktop once ("<DesktopPath>\<DesktopExe>" with the argument
// "/NoSpl"), then end when the new desktop's window exists.
#pragma once

#include "platform/base/Base.h"

class CDesktopRestart {
 public:
  enum class Action { wait, started, done };

  Action Tick();
  BOOL IsStarted() const { return m_bStarted; }

  // The desktop as "Core" "DesktopPath" and "DesktopExe" name it (empty when either is missing).
  static CString DesktopProgram();
  // TRUE while a process holds the desktop's single-instance marker.
  static BOOL IsDesktopProcessRunning();

 private:
  BOOL StartDesktop();

  BOOL m_bStarted = FALSE;
};
