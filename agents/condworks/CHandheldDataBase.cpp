/*
 * Stores custom field labels in a map keyed by schema name, column and property, treating a null
 * schema name as an empty one.
 */
#include "agents/condworks/CHandheldDataBase.h"

long CHandheldDataBase::GetCustomFieldLabel(const char* schemaName, unsigned long column, int property,
                                            CString& label) const {
  auto found = labels.find({schemaName ? schemaName : "", column, property});
  label = found != labels.end() ? CString(found->second) : CString();
  return found != labels.end() ? 0 : -1;
}

long CHandheldDataBase::SetCustomFieldLabel(const char* schemaName, unsigned long column, int property,
                                            const CString& label) {
  labels[{schemaName ? schemaName : "", column, property}] = label.GetString();
  // Counts every write, including one that overwrites an existing label.
  ++writes;
  return 0;
}
