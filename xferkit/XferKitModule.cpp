#include "xferkit/XferKitModule.h"

#include <mutex>

#include "outside/tuvocmn/LanguageLibrary.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/Resources.h"

namespace skarn::xferkit {

namespace {

constexpr char kLanguageLibrary[] = "XFERKITLANG.DLL";

HINSTANCE ownModule() {
  static const char anchor = 0;
  return ModuleTable::fromAddress(&anchor);
}

}  // namespace

HINSTANCE resourceModule() {
  static HINSTANCE module = nullptr;
  static std::once_flag once;
  std::call_once(once, [] { module = LoadLanguageLibrary(kLanguageLibrary, ownModule(), nullptr); });
  return module;
}

CString loadString(UINT id) {
  if (auto text = Resources::string(resourceModule(), id)) return CString(*text);
  if (auto text = Resources::string(ownModule(), id)) return CString(*text);
  return CString();
}

}  // namespace skarn::xferkit
