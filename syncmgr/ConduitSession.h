// What the synchronisation manager hands a conduit for one run. The manager's block carries
// pointers (the database names), so it is a native struct here.
#pragma once

#include "platform/base/WinTypes.h"

// Synchronisation types.
enum ConduitSyncType : DWORD {
  kSyncFast = 0,
  kSyncSlow = 1,
  kSyncHandheldOverwrites = 2,
  kSyncDesktopOverwrites = 3,
  kSyncDoNothing = 6,
};

struct ConduitSessionProperties {
  DWORD syncType = kSyncFast;          // the run may change its copy
  char userFolder[256] = {};           // joined directly with the file name
  char fileName[256] = {};             // the desktop table's file name
  char userName[256] = {};             // desktop user name
  const char* databaseNames[34] = {};  // handheld database names by database index
  DWORD creator = 0;                   // creator id of the handheld database
  BYTE createCard = 0;                 // copied into the create block
  DWORD createType = 0;                // copied into the create block
  DWORD firstSyncMode = 0;             // 0 normal; 1, 2 first-sync modes
};

// The manager's callback, kept by the runner and never called.
using ConduitCallback = void*;

constexpr DWORD MakeCreator(char a, char b, char c, char d) {
  return DWORD(BYTE(a)) << 24 | DWORD(BYTE(b)) << 16 | DWORD(BYTE(c)) << 8 | DWORD(BYTE(d));
}
