// Stand-in for the conduit engine's handheld database (CondWorks): the handheld's label
// properties of schema columns, and the handheld data agent base.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "objmodel/CRefCount.h"
#include "objmodel/SmartPtr.h"
#include "platform/base/CString.h"

class CHandheldDataBase : public virtual CRefCount {
 public:
  // 0 and the label; -1 and an empty text when the handheld has none.
  long GetCustomFieldLabel(const char* schemaName, unsigned long column, int property, CString& label) const;
  long SetCustomFieldLabel(const char* schemaName, unsigned long column, int property, const CString& label);
  // How many labels were written (for the log and tests).
  int WriteCount() const { return writes; }

 private:
  std::map<std::tuple<std::string, unsigned long, int>, std::string> labels;
  int writes = 0;
};
