// The handheld device family of a user, from "Family.ini" in the desktop folder ("Core"
// "DesktopPath"): whether the desktop's own modules run for it, which extension and add-in groups
// it gets and its default component-bar layout. A user's family comes from the data format the
// user store keeps for the user ("Tuvo Desktop" "DataFormat", else the file's "Default"
// "DeviceType"). The file is read afresh by every look-up.
//
// The main frame keeps the current user's family: when a synchronisation changed it, the desktop
// restarts itself through the restarter so that every part starts with the new family's rules.
#pragma once

#include <vector>

#include "platform/mfc/MFC.h"

class CDeviceFamily {
 public:
  static CString IniPath();
  // The "Default" "DeviceType" of the file.
  static CString GetDefaultDataFormat();
  static CString GetDataFormat(const CString& userName);
  // Empty when the user's data format names no family.
  static CString GetFamily(const CString& userName);
  // The family's lists, split at each vertical bar and appended to `groups`.
  static void GetExtensionGroups(const CString& userName, std::vector<CString>& groups);
  static void GetAddinGroups(const CString& userName, std::vector<CString>& groups);
  // FALSE only for a user with a family whose "EnableNative" is not exactly "1": a user without
  // a family (no "Family.ini", or a data format it does not list) keeps the desktop's modules.
  static BOOL IsNativeEnabled(const CString& userName);
  static CString GetDefaultComponentBarLayout(const CString& defaultUserName);

  // The component-bar layout to restore: the stored one unless the family's default shares no
  // button with it (or there is no stored one).
  static CString ChooseComponentBarLayout(const CString& familyDefault, const CString& stored);
  // Two layout strings share a button when both hold a button with the same non-zero command.
  static BOOL LayoutsShareButton(const CString& first, const CString& second);

  // Writes the file's default data format as the user's "DataFormat"; FALSE when the user store
  // refused.
  static BOOL StoreDefaultDataFormat(DWORD userId);

  // Remembers the family of the user (at start-up).
  void Remember(const CString& userName) { m_strFamily = GetFamily(userName); }
  const CString& GetRemembered() const { return m_strFamily; }
  // TRUE when both the remembered family and the user's are known and differ (without regard to
  // case); the user's then becomes the remembered one.
  BOOL HasDeviceFamilyChanged(const CString& userName);
  // Starts the restarter ("Core" "DesktopPath" \ "Restarter.exe" with this process's id) and posts
  // WM_CLOSE to the frame. FALSE when the restarter could not be started (the frame stays open).
  static BOOL RestartForDeviceFamily(CWnd* frame);

 private:
  static CString read(const CString& section, const char* key, const char* defaultText, DWORD size);
  static void appendList(const CString& list, std::vector<CString>& groups);

  CString m_strFamily;
};
