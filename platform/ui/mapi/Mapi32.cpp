// The module "MAPI32.DLL": what programs load to send mail.
#include "platform/base/Export.h"
#include "platform/ui/Mapi.h"

SKARN_EXPORT_C ULONG MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage lpMessage, FLAGS flFlags, ULONG) {
  return skarn::Mail::send(lpMessage, flFlags);
}
