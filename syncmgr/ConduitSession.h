// What the synchronisation manager hands a conduit for one run. The manager's block carries
// pointers (the database names), so it is a native struct here.
#pragma once

#include <cstddef>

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

// The blocks of the settings calls: ConfigureConduit takes a ConduitSettingsBlock, CfgConduit a
// ConduitCfgRequest, GetConduitInfo a ConduitInfoRequest.
#pragma pack(push, 1)
struct ConduitInfoRequest {
  DWORD version;  // 1
  DWORD size;     // 80
  DWORD creator;
  DWORD userId;
  char userName[64];
};
static_assert(sizeof(ConduitInfoRequest) == 80);

struct ConduitCfgRequest {
  DWORD version;  // 1
  DWORD reserved;
  DWORD creator;
  DWORD userId;
  char userName[324];
  DWORD currentType;  // 340
  DWORD chosenType;   // 344, out
  DWORD checkBox;     // 348, out: 1 set, 2 clear
};
static_assert(sizeof(ConduitCfgRequest) == 352);
static_assert(offsetof(ConduitCfgRequest, currentType) == 340);

struct ConduitSettingsBlock {
  BYTE reserved[516];
  DWORD checkBox;  // 516, out: 0 on entry; on OK 1 set, 2 clear
  DWORD syncType;  // 520, in and out
};
static_assert(offsetof(ConduitSettingsBlock, syncType) == 520);
#pragma pack(pop)
