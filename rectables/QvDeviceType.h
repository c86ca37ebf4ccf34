// The user's handheld device type, kept per user in the user store.
#pragma once

#include "platform/base/Base.h"

// Device type 1: the handheld with the classic record layouts; 2: the handheld with long memos.
constexpr DWORD kDeviceClassic = 1;
constexpr DWORD kDeviceLongMemos = 2;

// The device type of a user: 0, or the user store's failure code with *type set to the default.
int GetUserDeviceType(LPCSTR userName, DWORD* type, DWORD defaultType);

// Longest memo text (in counted characters) a memo import accepts for a device type.
int MemoLimitForDevice(DWORD deviceType);
