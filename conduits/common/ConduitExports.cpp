/*
 * Implements the shared bodies of the conduit exports. Each call that shows text, a dialog or a
 * sync first loads the conduit's language library through ScopedLanguageLibrary, which makes that
 * library MFC's resource module until the call returns. openConduit builds a runner from the
 * description's factory and runs it. configureConduit and cfgConduit look up the name, then show
 * the settings dialog and turn its radio choice into a sync type. getConduitInfo answers
 * fixed-size queries chosen by kind.
 */
#include "conduits/common/ConduitExports.h"

#include <cstring>
#include <algorithm>

#include "conduits/common/CConduitSettingsDlg.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoutility/DataFormat.h"
#include "platform/base/Modules.h"
#include "platform/base/Resources.h"

namespace {

// The conduit's language library for the duration of one call: the current resource module while
// it is loaded (the one before comes back before it is freed).
class ScopedLanguageLibrary {
 public:
  // The language library is looked for beside the conduit library: with "C:\Conduits\x.dll" the
  // last backslash is at index 11, so the path is "C:\Conduits\" plus the library's file name. If
  // the module's own name cannot be read, the bare file name is used.
  explicit ScopedLanguageLibrary(const ConduitDescription& d) : m_module(d.module) {
    CString path;
    char file[MAX_PATH] = {};
    if (GetModuleFileName(d.module, file, sizeof file)) {
      CString own = file;
      int slash = own.ReverseFind('\\');
      path = (slash < 0 ? CString() : own.Left(slash + 1)) + d.languageLibrary;
    } else {
      path = d.languageLibrary;
    }
    m_instance = LoadLanguageLibrary(path, d.module, nullptr);
    // The previous handle is saved even when loading fails. The handle is then left unchanged, and
    // the destructor sets it back to the same value.
    m_previous = AfxGetResourceHandle();
    if (m_instance) AfxSetResourceHandle(m_instance);
  }
  ~ScopedLanguageLibrary() {
    // The old resource module is restored before the library is freed, so the resource handle
    // never names a freed module.
    AfxSetResourceHandle(m_previous);
    FreeLanguageLibrary(m_instance, m_module);
  }
  // Copies are deleted because each copy would restore and free the same library a second time.
  ScopedLanguageLibrary(const ScopedLanguageLibrary&) = delete;
  ScopedLanguageLibrary& operator=(const ScopedLanguageLibrary&) = delete;
  HINSTANCE instance() const { return m_instance; }

 private:
  HMODULE m_module;
  HINSTANCE m_instance;
  HINSTANCE m_previous;
};

// Runs the settings dialog on the conduit name and the current type's radio button; IDOK when
// the user chose, with the type and the check-box word filled in.
INT_PTR runSettingsDialog(const CString& name, DWORD currentType, DWORD& chosenType, DWORD& checkBox) {
  CConduitSettingsDlg dlg;
  dlg.m_strName = name;
  dlg.m_nRadio = RadioIndexFromType(currentType);
  INT_PTR result = dlg.DoModal();
  // On cancel the outputs are not touched, so callers keep their own defaults.
  if (result != IDOK) return result;
  chosenType = TypeFromRadioIndex(dlg.m_nRadio);
  // 1 means checked and 2 means unchecked. 0 never comes from here, so callers can keep 0 to mean
  // no answer.
  checkBox = dlg.m_bCheck ? 1 : 2;
  return result;
}

int loadName(HINSTANCE language, UINT id, char* buffer, int size) {
  // A missing buffer or a non-positive size counts as zero characters loaded, which every caller
  // treats as failure.
  if (!buffer || size <= 0) return 0;
  return LoadString(language, id, buffer, size);
}

}  // namespace

HMODULE ModuleHolding(LPCSTR address) {
  HMODULE module = nullptr;
  // With UNCHANGED_REFCOUNT the handle needs no FreeLibrary. On failure, module keeps its nullptr.
  GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                    address, &module);
  return module;
}

// Type 2 gives index 2, type 3 gives 1, any type above 3 gives 3, and 0 or 1 gives 0.
int RadioIndexFromType(DWORD type) {
  if (type == 2) return 2;
  if (type == 3) return 1;
  if (type > 3) return 3;
  return 0;
}

DWORD TypeFromRadioIndex(int radioIndex) {
  // This is the inverse for the four indexes, though not a round trip for every type: type 7 gives
  // index 3, which comes back as 6, the type Run sends to DoNothingSync. Type 1 comes back as 0,
  // and an index out of range gives 0.
  static constexpr DWORD kTypes[] = {0, 3, 2, 6};
  return radioIndex >= 0 && radioIndex < 4 ? kTypes[radioIndex] : 0;
}

CString HelpPathFromManagerPath(const CString& managerPath) {
  CString path = managerPath;
  int dot = path.ReverseFind('.');
  if (dot >= 0) path = path.Left(dot);
  // "C:\App\Toold.exe" loses ".exe" and then its trailing 'd', giving "C:\App\Tool.hlp".
  if (!path.IsEmpty() && path[path.GetLength() - 1] == 'd') path = path.Left(path.GetLength() - 1);
  return path + ".hlp";
}

namespace skarn::conduit {

int openConduit(const ConduitDescription& d, ConduitCallback callback,
                const ConduitSessionProperties* properties) {
  if (!callback || !properties) return -1;
  // The library is declared before the runner, so the runner, which keeps the library's instance
  // for its log, is destroyed first when the call returns.
  ScopedLanguageLibrary language(d);
  std::unique_ptr<CSyncRunner> runner =
      d.makeRunner ? d.makeRunner(callback, *properties, language.instance()) : nullptr;
  if (!runner) return -1;
  return runner->Run();
}

int getConduitName(const ConduitDescription& d, char* buffer, int size) {
  ScopedLanguageLibrary language(d);
  // Only the low 16 bits of size are passed on, so 80 stays 80 and 65616 becomes 80. The result is
  // 0 when any character was loaded, otherwise -1.
  return loadName(language.instance(), d.nameString, buffer, int(WORD(size))) > 0 ? 0 : -1;
}

int getConduitVersion() {
  return 0x500;
}

int configureConduit(const ConduitDescription& d, ConduitSettingsBlock* block) {
  if (!block) return -1;
  // Cleared first, so a cancelled or failed dialog leaves 0 in the block.
  block->checkBox = 0;
  char name[80] = {};
  // getConduitName loads and frees its own copy of the library. A second one is then held for the
  // dialog, whose template comes from the library.
  getConduitName(d, name, sizeof name);
  ScopedLanguageLibrary language(d);
  DWORD chosen = 0, checkBox = 0;
  if (runSettingsDialog(CString(name), block->syncType, chosen, checkBox) != IDOK) return -1;
  block->syncType = chosen;
  block->checkBox = checkBox;
  return 0;
}

int getConduitInfo(const ConduitDescription& d, int kind, const ConduitInfoRequest* request, void* out,
                   DWORD* size) {
  if (!out) return kNoOutputBuffer;
  if (!size) return kNoSize;
  ScopedLanguageLibrary language(d);
  auto checkRequest = [&]() -> int {
    if (!request) return kNoRequest;
    // A request must carry version 1 and size 80. Only kinds 0 and 4 check it.
    if (request->version != 1 || request->size != 80) return kBadRequest;
    return 0;
  };
  switch (kind) {
    case 0: {
      if (int rc = checkRequest()) return rc;
      // The clamp keeps the int capacity non-negative: a *size of 0xFFFFFFFF becomes 2147483647.
      int capacity = int(std::min<DWORD>(*size, 0x7FFFFFFF));
      return loadName(language.instance(), d.nameString, static_cast<char*>(out), capacity) > 0
                 ? 0
                 : kNoNameString;
    }
    case 1:
    case 2: {
      // Kinds 1 and 2 need no request and write one 4-byte value. Kinds 3 and above 4 fall to the
      // default.
      if (*size != 4) return kWrongOutputSize;
      DWORD value = kind == 1 ? 0x600 : 0;
      std::memcpy(out, &value, 4);
      return 0;
    }
    case 4: {
      // The output size is checked before the request, so a wrong size is reported even when the
      // request is also bad.
      if (*size != 1) return kWrongOutputSize;
      if (int rc = checkRequest()) return rc;
      int format = GetDesktopDataFormat(request->userId);
      bool matches = (format == 1 && request->creator == d.classicCreator) ||
                     (format == 2 && request->creator == d.newerCreator);
      *static_cast<BYTE*>(out) = matches ? 0 : 1;
      return 0;
    }
    default:
      return kInfoKindNotHandled;
  }
}

int cfgConduit(const ConduitDescription& d, int kind, ConduitCfgRequest* request, DWORD* size) {
  // The checks run in this order, and the first failure's code is returned.
  if (!request) return kNoRequest;
  if (!size) return kCfgNoSize;
  if (*size != sizeof(ConduitCfgRequest)) return kCfgBadSize;
  if (kind != 0) return kCfgKindNotZero;
  if (request->version != 1) return kCfgBadVersion;
  ConduitInfoRequest info{};
  info.version = 1;
  info.size = sizeof info;
  info.creator = request->creator;
  info.userId = request->userId;
  // At most 63 characters of the name, whatever the request holds.
  std::memcpy(info.userName, request->userName, strnlen(request->userName, sizeof info.userName - 1));
  char name[256] = {};
  DWORD nameSize = sizeof name;
  // The name lookup, with its own request checks, must succeed before any dialog is shown. Its
  // error code is returned as it stands.
  if (int rc = getConduitInfo(d, 0, &info, name, &nameSize)) return rc;
  ScopedLanguageLibrary language(d);
  DWORD chosen = 0, checkBox = 0;
  if (runSettingsDialog(CString(name), request->currentType, chosen, checkBox) != IDOK) return -1;
  request->chosenType = chosen;
  request->checkBox = checkBox;
  return 0;
}

}  // namespace skarn::conduit
