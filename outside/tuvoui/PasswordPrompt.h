// PromptForPassword: asks for a user's password and checks it against the user store's salted hash.
#pragma once

#include "outside/tuvoui/CTuvoUIPwdDlg.h"
#include "outside/tuvoui/CUser.h"

// TRUE when the password of `user` (null: the desktop's current user) was given. A user without a
// password passes without a question. A wrong password is said so and asked again, three times at
// most; Cancel, three wrong answers or no user to check against give FALSE.
BOOL PromptForPassword(CWnd* window, int kind, CUser* user = nullptr);
