/*
 * Reads a user's device type from the user store, falling back to the default when the user is not
 * found, and maps a device type to its memo length limit.
 */
#include "rectables/QvDeviceType.h"

#include "outside/userstore/UserStore.h"

int GetUserDeviceType(LPCSTR userName, DWORD* type, DWORD defaultType) {
  DWORD userId = 0;
  const int found = UserStoreFindUser(userName, &userId);
  if (found != 0) {
    if (type) *type = defaultType;
    return found;
  }
  DWORD value = defaultType;
  const int result = UserStoreGetDword(userId, "Tuvo Solutions", "DeviceType", &value, defaultType);
  if (type) *type = value;
  return result;
}

int MemoLimitForDevice(DWORD deviceType) {
  return deviceType == kDeviceLongMemos ? 32767 : 4096;
}
