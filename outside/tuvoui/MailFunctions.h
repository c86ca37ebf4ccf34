// Whether mail can be handed on.
#pragma once

#include "platform/base/WinTypes.h"

// TRUE when the mail layer can hand a message to a mail program: the mail module with
// MAPISendMail is there, and a mail program is named (SKARN_MAIL_PROGRAM) or xdg-email is found.
BOOL IsMAPIInstalled();
