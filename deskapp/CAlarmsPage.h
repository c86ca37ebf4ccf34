// The Options sheet's Alarms page: when the alarm application runs (always, with its start-up
// shortcut; only while the desktop runs; never), bringing the alarm dialog to the front, the
// audible notification and a custom sound. Its values go to the "Alarms" profile section after OK.
#pragma once

#include "platform/mfc/MFC.h"

// Radio buttons of the page, in order.
constexpr int ALARMS_ALWAYS = 0;
constexpr int ALARMS_WITH_DESKTOP = 1;
constexpr int ALARMS_DISABLED = 2;

class CAlarmsPage : public CPropertyPage {
  DECLARE_DYNAMIC(CAlarmsPage)

 public:
  CAlarmsPage();

  // The radio button for an "Alarms" "Startup" value (0 off, 1 with the desktop, 2 always); any
  // other value selects the button of the default, off.
  static int RadioOfStartup(int startup);
  static int StartupOfRadio(int radio);
  // The standard sound: the first "chord.wav" in the Windows folder or one folder below it; empty
  // when there is none.
  static CString FindStandardSound();
  // "<Startup folder>\Alarm Manager.desktop".
  static CString ShortcutPath();
  // The alarm application's desktop entry in the Startup folder, which the session starts at login
  // ("Core" "DesktopPath" and "Alarms" "AppName"). FALSE (nothing written) without the program.
  static BOOL CreateShortcut();

  BOOL OnKillActive() override;
  // Writes what changed to the profile and makes or removes the start-up shortcut; only after
  // the page was shown.
  void UpdateProfile();
  int GetSelectedRadio() const { return m_nRadio; }

 protected:
  // Removes the entry, and the shortcut earlier versions wrote there.
  static void RemoveShortcuts();
  static void RemoveEarlierShortcuts(const CString& path);
  BOOL OnInitDialog() override;
  afx_msg void OnPlay();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  void TakeValues();
  void SetPlayImage();

  int m_nRadio = ALARMS_DISABLED;
  int m_nInitialRadio = ALARMS_DISABLED;
  BOOL m_bPlayAudible = TRUE;
  BOOL m_bInitialPlayAudible = TRUE;
  BOOL m_bToFront = TRUE;
  BOOL m_bCustomSound = FALSE;
  CString m_strSoundFile;
  BOOL m_bInitialised = FALSE;
  CBitmap m_bmpPlay;  // the play button's image (bitmap 557 in the button's colours)
};
