#include "xferkit/XferKitModule.h"

#include "outside/tuvocmn/LanguageResources.h"

namespace skarn::xferkit {

namespace {

LanguageResources& resources() {
  static const char anchor = 0;
  static LanguageResources instance("XFERKITLANG.DLL", &anchor);
  return instance;
}

}  // namespace

HINSTANCE resourceModule() {
  return resources().resourceModule();
}

CString loadString(UINT id) {
  return resources().loadString(id);
}

}  // namespace skarn::xferkit
