// The registrar: applies a server's registry script (the text format described in README.md) to
// the registry, or removes what it registered. The whole script is read before anything is
// written, so a script with a syntax error changes nothing.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/com/ComTypes.h"

namespace skarn::com {

class Registrar {
 public:
  // %name% in names and values stands for this text (%% is a single %). Names are matched
  // without regard to case.
  void AddReplacement(std::string_view name, std::string_view value);
  // S_OK; E_INVALIDARG for a script that does not parse (or uses an unknown %name%);
  // REGDB_E_WRITEREGDB when the registry refused a change.
  HRESULT Register(std::string_view script) const { return Apply(script, true); }
  HRESULT Unregister(std::string_view script) const { return Apply(script, false); }

 private:
  HRESULT Apply(std::string_view script, bool doRegister) const;

  std::map<std::string, std::string> m_replacements;  // upper-case names
};

}  // namespace skarn::com
