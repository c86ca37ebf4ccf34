#include "rectables/RecTablesModule.h"

#include "outside/tuvocmn/LanguageResources.h"

namespace skarn::rectables {

namespace {

LanguageResources& resources() {
  static const char anchor = 0;
  static LanguageResources instance("RecTablesLang.DLL", &anchor);
  return instance;
}

}  // namespace

HINSTANCE resourceModule() {
  return resources().resourceModule();
}

CString loadString(UINT id) {
  return resources().loadString(id);
}

ResourceScope::ResourceScope() : m_scope(resourceModule()) {}

}  // namespace skarn::rectables
