// The library's resource module: its language library "RecTablesLang.DLL" when one is found,
// else the library itself.
#pragma once

#include "outside/tuvocmn/LanguageResources.h"
#include "platform/base/Base.h"

namespace skarn::rectables {

HINSTANCE resourceModule();
CString loadString(UINT id);

// Selects the library's resource module as the current resource handle for the life of the
// object, so the class library's resource look-ups find the library's labels and texts.
class ResourceScope {
 public:
  ResourceScope();

 private:
  skarn::ResourceScope m_scope;
};

}  // namespace skarn::rectables
