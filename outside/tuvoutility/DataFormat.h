// The data format of a user's tables, kept per user in the user store as the text "DataFormat"
// of "Tuvo Desktop": 0 the classic format (the desktop manages the user's password), 1 and 2 the
// later handheld formats. A missing or non-numeric value counts as 0.
#pragma once

#include "platform/base/WinTypes.h"

constexpr int kHighestDataFormat = 2;

int GetDesktopDataFormat(DWORD userId);
// Stores the data format text of the user of that name; 0 or a user-store result code.
int SetDesktopDataFormat(LPCSTR userName, LPCSTR dataFormat);
// The device type for a data format text: *deviceType becomes its number when the text is one
// (TRUE), else stays (FALSE). `reserved` is not used.
BOOL ToggleDataFormat(LPCSTR dataFormat, int* deviceType, BOOL reserved);
// FALSE only for a user whose data format this desktop cannot handle (above kHighestDataFormat
// or negative); names that are no user are left to the caller (TRUE).
BOOL IsValidUser(LPCSTR userName);
