// The ordinals of UserStore: each function is exported under its name (UserStore.h) and as the
// symbol Ordinal<n>, which GetProcAddress(module, MAKEINTRESOURCE(n)) finds.
#pragma once

#include <span>

#include "platform/base/WinTypes.h"

namespace skarn::userstore {

struct OrdinalEntry {
  int ordinal;
  const char* name;
};

enum Ordinal : int {
  kAddUser = 120,
  kGetString = 140,
  kSetString = 141,
  kGetDword = 142,
  kFindUser = 145,
  kChangePassword = 160,
};

inline constexpr OrdinalEntry kOrdinals[] = {
    {kAddUser, "UserStoreAddUser"},     {kGetString, "UserStoreGetString"},
    {kSetString, "UserStoreSetString"}, {kGetDword, "UserStoreGetDword"},
    {kFindUser, "UserStoreFindUser"},   {kChangePassword, "UserStoreChangePassword"},
};

using AddUserFn = int (*)(LPCSTR, DWORD);
using GetStringFn = int (*)(DWORD, LPCSTR, LPCSTR, LPSTR, DWORD, LPCSTR);
using SetStringFn = int (*)(DWORD, LPCSTR, LPCSTR, LPCSTR);
using GetDwordFn = int (*)(DWORD, LPCSTR, LPCSTR, DWORD*, DWORD);
using FindUserFn = int (*)(LPCSTR, DWORD*);
using ChangePasswordFn = int (*)(DWORD, LPCSTR, LPCSTR);

}  // namespace skarn::userstore
