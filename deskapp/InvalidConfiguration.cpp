#include "deskapp/InvalidConfiguration.h"

#include <string>

#include "deskapp/DeskAppResource.h"
#include "platform/base/RegistryStore.h"

CString InvalidConfigurationText() {
  CString text;
  AfxLoadString(IDS_INVALID_CONFIGURATION, text);
  using Hive = skarn::RegistryStore::Hive;
  for (const Hive hive : {Hive::CurrentUser, Hive::LocalMachine, Hive::ClassesRoot}) {
    std::string reason = skarn::RegistryStore::problem(hive);
    if (reason.empty()) continue;
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (reason.back() != '.') reason += '.';
    text += ("\n\n" + reason).c_str();
  }
  return text;
}
