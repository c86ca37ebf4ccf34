// Start-up of the record-table library. When the library enters a process it loads its language
// library "RecTablesLang.DLL" through the normal library search (calling its "GetLanguageId"
// export when it has one); without it, the library's own module serves for resources. Each attach
// joins the class library's resource chain with that resource module; the language library is
// freed when the last attach is undone.
#pragma once

#include "platform/base/Base.h"
#include "platform/mfc/ExtensionLibraryStartup.h"

constexpr const char* RECTABLES_LANGUAGE_LIBRARY = "RecTablesLang.DLL";

namespace skarn::rectables {

// The library's start-up, attached when the library is loaded and detached when it is unloaded
// (tests attach and detach it again).
afx::ExtensionLibraryStartup& library();
// A string from the resource module, else from the library itself (empty when missing).
CString loadString(UINT id);

// Selects the library's resource module as the current resource handle for the life of the
// object, so the class library's resource look-ups find the library's labels and texts.
class ResourceScope {
 public:
  ResourceScope();
  ~ResourceScope();
  ResourceScope(const ResourceScope&) = delete;
  ResourceScope& operator=(const ResourceScope&) = delete;

 private:
  HINSTANCE m_previous;
};

}  // namespace skarn::rectables

// Puts the library's resources on the caller's resource chain once more and returns the new
// chain entry (the chain owns it; it leaves when the library does).
CDynLinkLibrary* InitQvTables();
