// What the desktop says when a module's data could not be saved. The desktop saves at every close,
// user switch and auto-save: a folder that cannot be written in (a read-only user folder) is named
// once, with the reason, for every module whose file lies in it, and again only after a save into
// it succeeded. Any other failure is said each time.
#pragma once

#include <set>
#include <string>

#include "platform/mfc/MFC.h"

class SaveFailureNotice {
 public:
  // After the module's save of `file` (a Windows path) failed: the message to show, empty when
  // its folder's was shown already.
  CString Failed(const CString& module, const CString& file);
  // After a save of `file` succeeded.
  void Saved(const CString& file);

 private:
  std::set<std::string> m_named;  // the folders that cannot be written in, named already
};
