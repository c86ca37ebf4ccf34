/*
 * Builds the alarm application's two resource tables from constexpr data: two string lists, the
 * tray menu, the alarm and About dialog templates, and six registry scripts. InterfaceResources
 * and ProgramResourceList join the same menu and dialog entries ahead of AlertAppPictures, and the
 * program list adds the scripts. LanguageResources and ProgramResources each pair one list with
 * its strings in a function-local static Table, built on the first call and kept until the program
 * exits. Callers get a reference to that static, so every call returns the same table.
 */
#include "alerts/alertapp/AlertAppResources.h"

#include <cstring>
#include <vector>

#include "alerts/alertapp/res/AlertAppPictures.h"
#include "alerts/alertapp/CAlarmDialog.h"
#include "alerts/alertapp/CAlertAboutDlg.h"
#include "alerts/alertapp/CTrayIconWindow.h"
#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/WinUser.h"

namespace {

using skarn::res::DialogItem;
using skarn::res::MenuItem;
namespace mf = skarn::res::menuFlag;

// The base style of every dialog control: a visible child window. Individual items add a tab stop,
// a border, scroll or button styles on top of it.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The interface table's strings. The program table repeats ids 1, 5, 6 and the tray tip with the
// same text, so both tables answer those ids alike.
constexpr skarn::res::String kInterfaceStrings[] = {
    {IDS_ALARM_PRIVATE, "(Private)"},
    {5,
     "Exiting the Tuvo OS Desktop Alarm Manager manually is not\nrecommended. Instead, exit the Tuvo OS "
     "Desktop "
     "software itself.\n\nDo you still wish to exit?"},
    {6, "Exit Alarm Manager"},
    {IDS_TRAY_TIP, "Tuvo OS Desktop Alarm Manager"},
};

// The program's own strings: the interface strings plus the captions and messages shown when
// registering and unregistering, ids 7 to 10.
constexpr skarn::res::String kProgramStrings[] = {
    {IDS_ALARM_PRIVATE, "(Private)"},
    {5,
     "Exiting the Tuvo OS Desktop Alarm Manager manually is not\nrecommended. Instead, exit the Tuvo OS "
     "Desktop "
     "software itself.\n\nDo you still wish to exit?"},
    {6, "Exit Alarm Manager"},
    {IDS_REGISTRATION_CAPTION, "AlertApp Registration"},
    {IDS_UNREGISTRATION_CAPTION, "AlertApp UnRegistration"},
    {IDS_REGISTERED, "Registered all classes for AlertApp."},
    {IDS_UNREGISTERED, "Unregistered all classes for AlertApp."},
    {IDS_TRAY_TIP, "Tuvo OS Desktop Alarm Manager"},
};

// In the tray menu, end marks the last item of its level. The popup is the only top-level item,
// and Exit is the last of its three commands.
constexpr MenuItem kTrayMenu[] = {
    {mf::popup | mf::end, 0, "TrayMenu"},
    {0, ID_TRAY_DESKTOP, "&Tuvo OS Desktop"},
    {0, ID_TRAY_ABOUT, "&About..."},
    {mf::end, ID_TRAY_EXIT, "E&xit"},
};

// The controls are laid out in dialog units. The labels sit at x 7 and the value fields at x 50.
// The value fields have empty text, which CAlarmDialog::ShowAlarm fills in. The read-only
// multiline description sits below them, and the three buttons share the row at y 96.
constexpr DialogItem kAlarmDialogItems[] = {
    {"STATIC", "User:", IDC_ALARM_USER_LABEL, kChild, 0, 7, 7, 40, 8},
    {"STATIC", "", IDC_ALARM_USER, kChild, 0, 50, 7, 80, 8},
    {"STATIC", "Date:", 0xFFFF, kChild, 0, 7, 19, 40, 8},
    {"STATIC", "", IDC_ALARM_DATE, kChild, 0, 50, 19, 80, 8},
    {"STATIC", "Time:", IDC_ALARM_TIME_LABEL, kChild, 0, 7, 31, 40, 8},
    {"STATIC", "", IDC_ALARM_TIME, kChild, 0, 50, 31, 110, 8},
    {"STATIC", "Description:", 0xFFFF, kChild, 0, 7, 43, 60, 8},
    {"EDIT", "", IDC_ALARM_DESCRIPTION, kChild | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 7,
     53, 155, 36},
    {"BUTTON", "&Go to Event...", IDC_ALARM_GOTO, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 96, 55, 14},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 66, 96, 45, 14},
    {"BUTTON", "Close &All", IDC_ALARM_CLOSE_ALL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 115, 96, 47, 14},
};

// The alarm dialog is a popup with a caption and a system menu, 169 by 117 in size. DS_SETFONT
// makes it use the 8-point face named here. CAlarmDialog places it with SetWindowPos instead of
// using a fixed position.
constexpr skarn::res::Dialog kAlarmDialog{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                                          0,
                                          0,
                                          0,
                                          169,
                                          117,
                                          "Tuvo OS Desktop Alarm",
                                          nullptr,
                                          0,
                                          8,
                                          "MS Shell Dlg",
                                          kAlarmDialogItems};

// The About box controls: a control of class "BmpCtrl" for the picture, the version label and a
// default OK button.
constexpr DialogItem kAboutItems[] = {
    {"BmpCtrl", "", IDC_ABOUT_BITMAP, kChild, 0, 2, 2, 100, 60},
    {"STATIC", "Version ", IDC_ABOUT_VERSION, kChild, 0, 7, 120, 120, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 170, 128, 50, 14},
};

// The About box template is 228 by 149 and uses a modal frame.
constexpr skarn::res::Dialog kAboutDialog{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                          0,
                                          0,
                                          0,
                                          228,
                                          149,
                                          "About Alarm Manager",
                                          nullptr,
                                          0,
                                          8,
                                          "MS Shell Dlg",
                                          kAboutItems};

// Expands to one class's registration script. It registers a versioned ProgID
// "AlertApp.<progid>.1" and a version-independent one that names it as CurVer, both mapping to the
// CLSID. Under CLSID it writes the class key with both ProgIDs, this module as LocalServer32
// through %MODULE%, and fixed AppID and TypeLib values. NoRemove keeps the shared CLSID key on
// unregistration, while ForceRemove deletes the class key with its subkeys. For example,
// "AlarmSink" yields AlertApp.AlarmSink.1 and AlertApp.AlarmSink.
#define ALERTAPP_CLASS_SCRIPT(progid, help, clsid)                     \
  "HKCR\n{\n"                                                          \
  "\tAlertApp." progid ".1 = s '" help "'\n\t{\n\t\tCLSID = s '" clsid \
  "'\n\t}\n"                                                           \
  "\tAlertApp." progid " = s '" help "'\n\t{\n\t\tCLSID = s '" clsid   \
  "'\n"                                                                \
  "\t\tCurVer = s 'AlertApp." progid                                   \
  ".1'\n\t}\n"                                                         \
  "\tNoRemove CLSID\n\t{\n"                                            \
  "\t\tForceRemove " clsid " = s '" help                               \
  "'\n\t\t{\n"                                                         \
  "\t\t\tProgID = s 'AlertApp." progid                                 \
  ".1'\n"                                                              \
  "\t\t\tVersionIndependentProgID = s 'AlertApp." progid               \
  "'\n"                                                                \
  "\t\t\tForceRemove 'Programmable'\n"                                 \
  "\t\t\tLocalServer32 = s '%MODULE%'\n"                               \
  "\t\t\tval AppID = s '{8415583A-25BD-11D4-80D7-00C04FA03755}'\n"     \
  "\t\t\t'TypeLib' = s '{84155839-25BD-11D4-80D7-00C04FA03755}'\n"     \
  "\t\t}\n\t}\n}\n"

// Registers the application's AppID and maps the executable name AlertApp.EXE to it. NoRemove
// keeps the AppID parent key when the scripts are unregistered.
constexpr char kAppIdScript[] =
    "HKCR\n{\n\tNoRemove AppID\n\t{\n"
    "\t\t{8415583A-25BD-11D4-80D7-00C04FA03755} = s 'AlertApp'\n"
    "\t\t'AlertApp.EXE'\n\t\t{\n\t\t\tval AppID = s '{8415583A-25BD-11D4-80D7-00C04FA03755}'\n\t\t}\n"
    "\t}\n}\n";
// Each class script is one string literal, spliced together at compile time by the macro above.
constexpr char kAlertApplicationScript[] = ALERTAPP_CLASS_SCRIPT("AlertApplication", "AlertApplication Class",
                                                                 "{72440244-25C1-11D4-80D7-00C04FA03755}");
constexpr char kAlarmSinkScript[] =
    ALERTAPP_CLASS_SCRIPT("AlarmSink", "AlarmSink Class", "{8DEBF92B-1EC4-11D4-80D0-00C04FA03755}");
constexpr char kAlarmAddinControllerScript[] = ALERTAPP_CLASS_SCRIPT(
    "AlarmAddinController", "AlarmAddinController Class", "{7433EB64-25C1-11D4-80D7-00C04FA03755}");
constexpr char kAlarmDataScript[] =
    ALERTAPP_CLASS_SCRIPT("AlarmData", "AlarmData Class", "{74A3F9EA-25C1-11D4-80D7-00C04FA03755}");
constexpr char kAlarmFeedbackUIScript[] = ALERTAPP_CLASS_SCRIPT("AlarmFeedbackUI", "AlarmFeedbackUI Class",
                                                                "{EACEB807-2AB5-11D4-88DE-00C0F05ABB4B}");

// Wraps a script as a REGISTRY resource. N counts the literal's terminating NUL, so the size N - 1
// leaves it out; for example, a 10-character script gives N = 11 and size 10.
template <size_t N>
constexpr skarn::res::Resource Script(UINT id, const char (&text)[N]) {
  return skarn::res::Resource{"REGISTRY", static_cast<int>(id), text, N - 1};
}

// The menu and dialogs, then the pictures (alerts/alertapp/res). Made at first use: the tables are
// registered while other units start.
std::vector<skarn::res::Resource> InterfaceResources() {
  return skarn::res::joined(
      {
          skarn::res::resource(skarn::res::type::menu, static_cast<int>(IDM_TRAY), kTrayMenu),
          skarn::res::resource(skarn::res::type::dialog, static_cast<int>(IDD_ALARM_DIALOG), kAlarmDialog),
          skarn::res::resource(skarn::res::type::dialog, static_cast<int>(IDD_ALERT_ABOUT), kAboutDialog),
      },
      AlertAppPictures());
}

// The menu, dialogs and scripts, then the pictures.
std::vector<skarn::res::Resource> ProgramResourceList() {
  // The same menu and dialogs as InterfaceResources, plus the six scripts under REGISTRY ids 103
  // to 108, from the AppID script to AlarmFeedbackUI.
  return skarn::res::joined(
      {
          skarn::res::resource(skarn::res::type::menu, static_cast<int>(IDM_TRAY), kTrayMenu),
          skarn::res::resource(skarn::res::type::dialog, static_cast<int>(IDD_ALARM_DIALOG), kAlarmDialog),
          skarn::res::resource(skarn::res::type::dialog, static_cast<int>(IDD_ALERT_ABOUT), kAboutDialog),
          Script(103, kAppIdScript),
          Script(104, kAlertApplicationScript),
          Script(105, kAlarmSinkScript),
          Script(106, kAlarmAddinControllerScript),
          Script(107, kAlarmDataScript),
          Script(108, kAlarmFeedbackUIScript),
      },
      AlertAppPictures());
}

}  // namespace

namespace alertapp {

// The table is built on the first call, and later calls return it unchanged. The vector is a
// separate static declared first, so it is constructed before the table that receives it and
// destroyed after it.
const skarn::res::Table& LanguageResources() {
  static const std::vector<skarn::res::Resource> resources = InterfaceResources();
  static const skarn::res::Table table{kInterfaceStrings, resources};
  return table;
}

// Follows the same pattern as LanguageResources, with the registration strings and scripts added.
// The menu and dialog entries exist separately in each table.
const skarn::res::Table& ProgramResources() {
  static const std::vector<skarn::res::Resource> resources = ProgramResourceList();
  static const skarn::res::Table table{kProgramStrings, resources};
  return table;
}

}  // namespace alertapp
