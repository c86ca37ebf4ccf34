/*
 * Options property page for alarms: how the alarm program starts, whether alarms are audible or
 * bring their window to the front, and which sound file they play. OnInitDialog reads the "Alarms"
 * profile section into the controls, and OnKillActive takes the values back and validates the
 * custom sound. UpdateProfile later writes only the values that changed. Choosing "always" creates
 * a shortcut in the Startup folder, and leaving it removes that shortcut together with the names
 * earlier versions used.
 */
#include "deskapp/CAlarmsPage.h"

#include "deskapp/OptionsSheetResource.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "platform/base/Files.h"
#include "platform/base/SpecialFolders.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/PersistFile.h"
#include "platform/com/ShellLink.h"
#include "platform/ui/Sound.h"
#include "sharekit/CSoundFileDialog.h"

IMPLEMENT_DYNAMIC(CAlarmsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CAlarmsPage, CPropertyPage)
ON_BN_CLICKED(IDC_ALARM_PLAY, OnPlay)
ON_BN_CLICKED(IDC_ALARM_BROWSE, OnBrowse)
END_MESSAGE_MAP()

namespace {

constexpr const char* kSection = "Alarms";
// A session starts the desktop entries of the autostart folder (the Startup folder here), and only
// those whose names end in ".desktop".
constexpr const char* kShortcutName = "Alarm Manager.desktop";
constexpr const char* kDescription = "Alarm Manager";
// Written by earlier versions: the shortcut and the link beside it that the session started.
constexpr const char* kEarlierNames[] = {"Alarm Manager.LNK", "Alarm Manager.LNK.desktop"};
constexpr const char* kStandardSound = "chord.wav";

bool FileExists(const CString& path) {
  const DWORD attributes = ::GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CAlarmsPage::CAlarmsPage() : CPropertyPage(IDD_OPTIONS_ALARMS) {}

// Profile value 2 maps to always and 1 to with-desktop; any other value, including a missing 0,
// maps to disabled.
int CAlarmsPage::RadioOfStartup(int startup) {
  switch (startup) {
    case 2:
      return ALARMS_ALWAYS;
    case 1:
      return ALARMS_WITH_DESKTOP;
    default:
      return ALARMS_DISABLED;
  }
}

int CAlarmsPage::StartupOfRadio(int radio) {
  return radio == ALARMS_ALWAYS ? 2 : radio == ALARMS_WITH_DESKTOP ? 1 : 0;
}

CString CAlarmsPage::FindStandardSound() {
  char windows[MAX_PATH] = {};
  if (!::GetWindowsDirectory(windows, sizeof windows)) return {};
  const CString folder = CString(windows) + "\\";
  // Looks first in the Windows folder itself, then in each direct sub-folder in enumeration order.
  // The first sub-folder that holds the sound ends the search, and an empty result means none was
  // found.
  if (FileExists(folder + kStandardSound)) return folder + kStandardSound;
  WIN32_FIND_DATA found{};
  HANDLE search = ::FindFirstFile(folder + "*.*", &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  CString sound;
  do {
    const CString name = found.cFileName;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
    WIN32_FIND_DATA inner{};
    HANDLE chord = ::FindFirstFile(folder + name + "\\" + kStandardSound, &inner);
    if (chord == INVALID_HANDLE_VALUE) continue;
    ::FindClose(chord);
    // The name is compared again without case so that only an exact file name is taken.
    if (CString(inner.cFileName).CompareNoCase(kStandardSound) == 0)
      sound = folder + name + "\\" + inner.cFileName;
  } while (sound.IsEmpty() && ::FindNextFile(search, &found));
  ::FindClose(search);
  return sound;
}

CString CAlarmsPage::ShortcutPath() {
  char folder[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, TRUE)) return {};
  return CString(folder) + "\\" + kShortcutName;
}

void CAlarmsPage::RemoveShortcuts() {
  const CString path = ShortcutPath();
  if (path.IsEmpty()) return;
  ::DeleteFile(path);
  RemoveEarlierShortcuts(path);
}

void CAlarmsPage::RemoveEarlierShortcuts(const CString& path) {
  // Keeps the folder part including its trailing backslash, so the earlier names land beside the
  // current shortcut.
  const CString folder = path.Left(path.ReverseFind('\\') + 1);
  for (const char* name : kEarlierNames) ::DeleteFile(folder + name);
}

BOOL CAlarmsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The radio button index is the offset from IDC_ALARMS_ALWAYS, which requires the button ids to
  // be consecutive in the same order as the radio values.
  m_nRadio = m_nInitialRadio = RadioOfStartup(ZOVGetProfileInt(kSection, "Startup", 0));
  m_bPlayAudible = m_bInitialPlayAudible = ZOVGetProfileInt(kSection, "PlayAudible", 1) != 0;
  m_bToFront = ZOVGetProfileInt(kSection, "SetForegroundWindow", 1) != 0;
  m_bCustomSound = ZOVGetProfileInt(kSection, "UseCustomSound", 0) != 0;
  m_strSoundFile = ZOVGetProfileString(kSection, "SoundFile", "");
  // With no stored sound file, the standard sound is proposed instead.
  if (m_strSoundFile.IsEmpty()) m_strSoundFile = FindStandardSound();
  CheckRadioButton(IDC_ALARMS_ALWAYS, IDC_ALARMS_DISABLED, IDC_ALARMS_ALWAYS + m_nRadio);
  CheckDlgButton(IDC_ALARM_AUDIBLE, m_bPlayAudible ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ALARM_TO_FRONT, m_bToFront ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ALARM_CUSTOM_SOUND, m_bCustomSound ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(IDC_ALARM_SOUND_FILE, m_strSoundFile);
  SetPlayImage();
  // Set last: UpdateProfile writes nothing for a page whose dialog was never initialised.
  m_bInitialised = TRUE;
  return TRUE;
}

void CAlarmsPage::SetPlayImage() {
  auto* button = static_cast<CButton*>(GetDlgItem(IDC_ALARM_PLAY));
  if (!button || !m_bmpPlay.LoadBitmap(IDB_ALARM_PLAY)) return;
  const auto handle = static_cast<HBITMAP>(m_bmpPlay.GetSafeHandle());
  // Magenta becomes the button face colour and black the button text colour, so the image follows
  // the system colours.
  ReplaceBitmapColor(handle, RGB(255, 0, 255), ::GetSysColor(COLOR_BTNFACE));
  ReplaceBitmapColor(handle, RGB(0, 0, 0), ::GetSysColor(COLOR_BTNTEXT));
  button->SetBitmap(handle);
}

void CAlarmsPage::TakeValues() {
  m_nRadio = GetCheckedRadioButton(IDC_ALARMS_ALWAYS, IDC_ALARMS_DISABLED) - IDC_ALARMS_ALWAYS;
  // Any index outside the range, for example when no button is checked and GetCheckedRadioButton
  // returns 0, falls back to the initial choice.
  if (m_nRadio < ALARMS_ALWAYS || m_nRadio > ALARMS_DISABLED) m_nRadio = m_nInitialRadio;
  m_bPlayAudible = IsDlgButtonChecked(IDC_ALARM_AUDIBLE) == BST_CHECKED;
  m_bToFront = IsDlgButtonChecked(IDC_ALARM_TO_FRONT) == BST_CHECKED;
  m_bCustomSound = IsDlgButtonChecked(IDC_ALARM_CUSTOM_SOUND) == BST_CHECKED;
  GetDlgItemText(IDC_ALARM_SOUND_FILE, m_strSoundFile);
}

BOOL CAlarmsPage::OnKillActive() {
  TakeValues();
  // The sound file is checked only when a custom sound is chosen. Returning FALSE keeps the page
  // active with focus on the file field.
  if (m_bCustomSound) {
    if (m_strSoundFile.IsEmpty()) {
      AfxMessageBox(IDS_SPECIFY_ALARM_FILE, MB_OK | MB_ICONEXCLAMATION);
      GetDlgItem(IDC_ALARM_SOUND_FILE)->SetFocus();
      return FALSE;
    }
    if (!FileExists(m_strSoundFile)) {
      CString text;
      AfxFormatString1(text, IDS_INVALID_ALARM_FILE, m_strSoundFile);
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      GetDlgItem(IDC_ALARM_SOUND_FILE)->SetFocus();
      return FALSE;
    }
  }
  return CPropertyPage::OnKillActive();
}

void CAlarmsPage::OnPlay() {
  CString file;
  GetDlgItemText(IDC_ALARM_SOUND_FILE, file);
  ::PlaySound(file, nullptr, SND_ASYNC | SND_FILENAME);
}

void CAlarmsPage::OnBrowse() {
  CString file, filter;
  GetDlgItemText(IDC_ALARM_SOUND_FILE, file);
  filter.LoadString(IDS_SOUND_FILTER);
  CSoundFileDialog dialog(CString(), TRUE, ".WAV", file, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter,
                          GetParent());
  if (dialog.DoModal() == IDOK) SetDlgItemText(IDC_ALARM_SOUND_FILE, dialog.GetPathName());
}

void CAlarmsPage::UpdateProfile() {
  if (!m_bInitialised) return;
  // The start-up setting and the shortcut change only when the choice differs from the one read at
  // start. A shortcut is created on moving to always and removed only when leaving always.
  if (m_nRadio != m_nInitialRadio) {
    ZOVWriteProfileInt(kSection, "Startup", StartupOfRadio(m_nRadio));
    if (m_nRadio == ALARMS_ALWAYS)
      CreateShortcut();
    else if (m_nInitialRadio == ALARMS_ALWAYS)
      RemoveShortcuts();
  }
  if (m_bPlayAudible != m_bInitialPlayAudible) ZOVWriteProfileInt(kSection, "PlayAudible", m_bPlayAudible);
  // These are compared with the value now in the profile rather than the value read at start, so
  // an unchanged setting is not rewritten.
  if (m_bToFront != (ZOVGetProfileInt(kSection, "SetForegroundWindow", 1) != 0))
    ZOVWriteProfileInt(kSection, "SetForegroundWindow", m_bToFront);
  if (m_bCustomSound != (ZOVGetProfileInt(kSection, "UseCustomSound", 0) != 0))
    ZOVWriteProfileInt(kSection, "UseCustomSound", m_bCustomSound);
  // File names that differ only in case count as the same and are not rewritten.
  if (m_strSoundFile.CompareNoCase(ZOVGetProfileString(kSection, "SoundFile", "")) != 0)
    ZOVWriteProfileString(kSection, "SoundFile", m_strSoundFile);
}

BOOL CAlarmsPage::CreateShortcut() {
  const CString desktopPath = ZOVGetProfileString("Core", "DesktopPath", "");
  const CString appName = ZOVGetProfileString(kSection, "AppName", "");
  // The shortcut targets DesktopPath\AppName from the profile; without both values, or if that
  // file does not exist, nothing is created and FALSE is returned.
  if (desktopPath.IsEmpty() || appName.IsEmpty()) return FALSE;
  const CString target = desktopPath + "\\" + appName;
  if (!FileExists(target)) return FALSE;
  const CString path = ShortcutPath();
  if (path.IsEmpty()) return FALSE;
  // Names left by earlier versions are deleted before the new shortcut is written.
  RemoveEarlierShortcuts(path);
  const HRESULT init = ::CoInitialize(nullptr);
  BOOL saved = FALSE;
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                   reinterpret_cast<void**>(&link)))) {
    link->SetPath(target);
    link->SetDescription(kDescription);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file)))) {
      saved = SUCCEEDED(file->Save(skarn::com::Utf8ToUtf16(path.GetString()).c_str(), TRUE));
      file->Release();
    }
    link->Release();
  }
  // Uninitialises only when this call's CoInitialize succeeded, which includes S_FALSE for a
  // thread that was already initialised.
  if (SUCCEEDED(init)) ::CoUninitialize();
  return saved;
}
