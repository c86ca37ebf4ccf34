// Whether the desktop can print: the system's default-printer entry ("<printer>,<driver>,<port>"),
// which reads ",,," when there is no printer. Print and Page Setup are offered unless it does.
// Asking the printing system takes a moment, so the entry is read once per process.
#pragma once

#include "platform/mfc/MFC.h"

class CPrinterCheck {
 public:
  static constexpr const char* kNoPrinter = ",,,";

  static CString DeviceEntry();
  static BOOL HasPrinter() { return DeviceEntry() != kNoPrinter; }
  // Uses `entry` instead of the printing system's (tests; an empty text ends that).
  static void SetDeviceEntry(const CString& entry);
};
