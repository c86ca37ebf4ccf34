/*
 * Builds the invalid-configuration message: the loaded text, then each failing hive's reason as
 * its own paragraph, capitalized and ending in a period.
 */
#include "deskapp/InvalidConfiguration.h"

#include <cctype>
#include <string>

#include "deskapp/DeskAppResource.h"
#include "platform/base/Registry.h"
#include "platform/mfc/ResourceChain.h"

CString InvalidConfigurationText() {
  CString text;
  AfxLoadString(IDS_INVALID_CONFIGURATION, text);
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
    std::string reason = skarn::RegistryHiveProblem(hive);
    if (reason.empty()) continue;
    // Cast through unsigned char, since toupper on a negative char value is undefined.
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (reason.back() != '.') reason += '.';
    text += ("\n\n" + reason).c_str();
  }
  return text;
}
