/*
 * Probes whether mail can be handed on: the mail module is loaded only to look up MAPISendMail and
 * freed at once, then a named mail program or xdg-email on the search path is required.
 */
#include "outside/tuvoui/MailFunctions.h"

#include <cstdlib>

#include "platform/base/Files.h"
#include "platform/base/ModuleTable.h"

BOOL IsMAPIInstalled() {
  HMODULE mail = ::LoadLibrary("MAPI32.DLL");
  if (!mail) return FALSE;
  const bool sends = ::GetProcAddress(mail, "MAPISendMail") != nullptr;
  ::FreeLibrary(mail);
  if (!sends) return FALSE;
  const char* program = std::getenv("SKARN_MAIL_PROGRAM");
  if (program && *program) return TRUE;
  char found[MAX_PATH];
  return ::SearchPath(nullptr, "xdg-email", nullptr, MAX_PATH, found, nullptr) != 0;
}
