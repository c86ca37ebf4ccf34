// The six conduit entry points, shared by both conduits: each conduit library describes itself
// (ConduitDescription) and forwards its plain C exports here, with its module state current. The
// settings dialog (CConduitSettingsDlg) comes from the conduit's language library.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "conduits/common/CSyncRunner.h"
#include "platform/base/CString.h"

enum ConduitExportResult : int {
  kInfoKindNotHandled = 4208,
  kNoOutputBuffer = 4209,
  kWrongOutputSize = 4211,
  kNoRequest = 4212,
  kBadRequest = 4213,
  kNoNameString = 4214,
  kNoSize = 4215,
  kCfgNoSize = 4216,
  kCfgKindNotZero = 4217,
  kCfgBadSize = 4218,
  kCfgBadVersion = 4219,
};

struct ConduitDescription {
  const char* languageLibrary;  // file name, beside the conduit library
  UINT nameString;
  DWORD classicCreator;
  DWORD newerCreator;
  std::function<std::unique_ptr<CSyncRunner>(ConduitCallback, const ConduitSessionProperties&, HINSTANCE)>
      makeRunner;
  HMODULE module;  // the conduit library itself
};

// The module that holds the address (a function or object of the conduit library itself).
HMODULE ModuleHolding(LPCSTR address);

int RadioIndexFromType(DWORD type);
DWORD TypeFromRadioIndex(int radioIndex);
// The help file beside the manager: the path up to its last '.', one trailing 'd' removed, ".hlp".
CString HelpPathFromManagerPath(const CString& managerPath);

namespace skarn::conduit {

int openConduit(const ConduitDescription& d, ConduitCallback callback,
                const ConduitSessionProperties* properties);
int getConduitName(const ConduitDescription& d, char* buffer, int size);
int getConduitVersion();
int configureConduit(const ConduitDescription& d, ConduitSettingsBlock* block);
int getConduitInfo(const ConduitDescription& d, int kind, const ConduitInfoRequest* request, void* out,
                   DWORD* size);
int cfgConduit(const ConduitDescription& d, int kind, ConduitCfgRequest* request, DWORD* size);

}  // namespace skarn::conduit
