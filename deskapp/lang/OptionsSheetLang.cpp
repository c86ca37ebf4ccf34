// DESKAPPLANG.DLL: the Options sheet's pages and texts.
#include "deskapp/OptionsSheetResource.h"
#include "platform/base/ResourceTemplates.h"

namespace {

// Each entry pairs a string ID with its text. Keep the insertion markers when translating: %1 is a
// numbered insert, and the auto-save text takes two %d values in order, lower bound first. The
// sound filter is made of description|pattern pairs, closed by a double bar.
constexpr skarn::res::String kStrings[] = {
    {IDS_OPTIONS_SHEET, "Options"},
    {IDS_DEFAULT_HANDLER, "Skarn Desktop is the default handler"},
    {IDS_NOT_DEFAULT_HANDLER, "Skarn Desktop is not the default handler"},
    {IDS_MAKE_DEFAULT_FAILED,
     "Skarn Desktop could not be made the default handler for vCard/vCal files:\n\n%1"},
    {IDS_PASSWORD_ASSIGNED, "Assigned ..."},
    {IDS_PASSWORD_UNASSIGNED, "Unassigned ..."},
    {IDS_CHANGE_PASSWORD_ON_HANDHELD, "Change your password in your handheld!"},
    {IDS_ASSIGN_PASSWORD_ON_HANDHELD, "Assign your password in your handheld!"},
    {IDS_PASSWORDS_DIFFER, "The two passwords you typed are not the same. The password was not changed."},
    {IDS_PASSWORD_NOT_CHANGED, "The password could not be changed."},
    {IDS_PASSWORD_WRONG, "The password is not correct."},
    {IDS_SPECIFY_ALARM_FILE, "Please specify the alarm file."},
    {IDS_INVALID_ALARM_FILE, "'%1' is an invalid file."},
    {IDS_SOUND_FILTER, "Sounds (*.wav)|*.wav||"},
    {IDS_AUTO_SAVE_RANGE, "Auto-save interval must be between %d and %d."},
    {IDS_NO_CORRUPTED_RECORDS, "No corrupted records were found."},
};

// These style words are reused by the items of the four pages below, so changing one changes every
// item that names it.
constexpr DWORD kPage = 0x40C00000;        // child, caption
constexpr DWORD kCheck = 0x50010003;       // auto check box, tab stop
constexpr DWORD kRadioFirst = 0x50030009;  // auto radio button, group, tab stop
constexpr DWORD kRadio = 0x50000009;
constexpr DWORD kGroup = 0x50000007;
constexpr DWORD kButton = 0x50010000;
constexpr DWORD kText = 0x50000000;
constexpr DWORD kEdit = 0x50810080;        // border, auto scroll, tab stop
constexpr DWORD kNumberEdit = 0x50812080;  // and digits only
constexpr DWORD kDropList = 0x50210003;    // drop-down list, vertical scroll, tab stop
constexpr DWORD kUpDown = 0x500000B6;      // wrap, align right, set buddy int, arrow keys, auto buddy

// Each item gives a window class, its text, its control ID, style and extended style, then its
// position and size in dialog units. Labels that need no ID share -1. The combo box is 90 high
// because a drop-down list's height includes its opened list. The association frame is listed
// last, as on the Alarms page, and spans y 58 to 124 around its controls at 72, 88 and 102.
constexpr skarn::res::DialogItem kGeneralItems[] = {
    {"STATIC", "Start-up &application:", static_cast<UINT>(-1), kText, 0, 7, 9, 80, 9},
    {"COMBOBOX", "", IDC_STARTUP_APP, kDropList, 0, 90, 7, 110, 90},
    {"BUTTON", "&Confirm before deleting records", IDC_CONFIRM_DELETE, kCheck, 0, 7, 28, 250, 10},
    {"BUTTON", "Archive deleted &records", IDC_ARCHIVE_DELETED, kCheck, 0, 7, 42, 250, 10},
    {"BUTTON", "At startup check to see if Skarn Desktop is the default handler", IDC_CHECK_FILE_TYPES,
     kCheck, 0, 14, 72, 236, 10},
    {"STATIC", "", IDC_HANDLER_STATUS, kText, 0, 14, 88, 236, 10},
    {"BUTTON", "&Make Default", IDC_MAKE_DEFAULT, kButton, 0, 14, 102, 60, 14},
    {"BUTTON", "vCard/vCal File Association", IDC_ASSOCIATION_GROUP, kGroup, 0, 7, 58, 250, 66},
};
// Every page is a 300 by 160 child with a caption and an 8-point MS Sans Serif font. The caption
// here is the page's name.
constexpr skarn::res::Dialog kGeneral{
    kPage, 0, 0, 0, 300, 160, "General", nullptr, 0, 8, "MS Sans Serif", kGeneralItems};

// Two labels share ID -1. The password button starts with no text, as does the handler status line
// on the General page.
constexpr skarn::res::DialogItem kSecurityItems[] = {
    {"STATIC", "The following option applies only to the current user.", static_cast<UINT>(-1), kText, 0, 7,
     9, 198, 9},
    {"BUTTON", "&Require password to access the Skarn Desktop data", IDC_PASSWORD_REQUIRED, kCheck, 0, 7, 26,
     198, 10},
    {"STATIC", "Password :", static_cast<UINT>(-1), kText, 0, 7, 48, 40, 9},
    {"BUTTON", "", IDC_PASSWORD_BUTTON, kButton, 0, 50, 45, 70, 14},
};
constexpr skarn::res::Dialog kSecurity{
    kPage, 0, 0, 0, 300, 160, "Security", nullptr, 0, 8, "MS Sans Serif", kSecurityItems};

// The three radio buttons sit inside the Alarm Configuration frame, which runs from y 5 to 55 and
// holds them at 17, 29 and 41. Only the first uses kRadioFirst, so the group begins there.
constexpr skarn::res::DialogItem kAlarmsItems[] = {
    {"BUTTON", "Al&ways available (put in Startup folder)", IDC_ALARMS_ALWAYS, kRadioFirst, 0, 14, 17, 236,
     10},
    {"BUTTON", "Available only when the &Skarn Desktop is running", IDC_ALARMS_WITH_DESKTOP, kRadio, 0, 14,
     29, 212, 10},
    {"BUTTON", "&Disabled", IDC_ALARMS_DISABLED, kRadio, 0, 14, 41, 236, 10},
    {"BUTTON", "B&ring alarm dialog to the front", IDC_ALARM_TO_FRONT, 0x50030003, 0, 7, 62, 250, 10},
    {"BUTTON", "Play a&udible notification with alarm dialog", IDC_ALARM_AUDIBLE, kCheck, 0, 7, 76, 250, 10},
    {"BUTTON", "U&se custom alarm sound:", IDC_ALARM_CUSTOM_SOUND, kCheck, 0, 7, 90, 250, 10},
    {"EDIT", "", IDC_ALARM_SOUND_FILE, kEdit, 0, 7, 104, 128, 13},
    {"BUTTON", "Play", IDC_ALARM_PLAY, kButton | 0x0080 /* BS_BITMAP */, 0, 138, 104, 22, 13},
    {"BUTTON", "&Browse", IDC_ALARM_BROWSE, kButton, 0, 163, 104, 42, 13},
    // After the controls it frames, so it lies below them.
    {"BUTTON", "Alarm Configuration", IDC_ALARM_GROUP, kGroup, 0, 7, 5, 250, 50},
};
constexpr skarn::res::Dialog kAlarms{kPage,           0,           0, 0, 300, 160, "Alarms", nullptr, 0, 8,
                                     "MS Sans Serif", kAlarmsItems};

// The up-down control comes straight after the interval edit because an auto-buddy up-down
// attaches to the control just before it. The 2-high text-less static forms the separator above
// the repair row.
constexpr skarn::res::DialogItem kToolsItems[] = {
    {"BUTTON", "A&uto-save every", IDC_AUTO_SAVE, kCheck, 0, 7, 9, 70, 10},
    {"EDIT", "", IDC_AUTO_SAVE_INTERVAL, kNumberEdit, 0, 80, 7, 30, 13},
    {"msctls_updown32", "", IDC_AUTO_SAVE_SPIN, kUpDown, 0, 110, 7, 10, 13},
    {"STATIC", "minutes", static_cast<UINT>(-1), kText, 0, 124, 9, 40, 9},
    {"STATIC", "", IDC_TOOLS_SEPARATOR, kText, 0, 7, 30, 250, 2},
    {"STATIC", "Check and repair any corrupted records.", static_cast<UINT>(-1), kText, 0, 7, 42, 140, 9},
    {"BUTTON", "Check &Now", IDC_CHECK_NOW, kButton, 0, 150, 39, 52, 14},
};
constexpr skarn::res::Dialog kTools{kPage,           0,          0, 0, 300, 160, "Tools", nullptr, 0, 8,
                                    "MS Sans Serif", kToolsItems};

// The four pages are dialog resources under their IDD_OPTIONS_ IDs, and each template stays paired
// with its own ID.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_OPTIONS_GENERAL, kGeneral),
    skarn::res::resource(skarn::res::type::dialog, IDD_OPTIONS_SECURITY, kSecurity),
    skarn::res::resource(skarn::res::type::dialog, IDD_OPTIONS_ALARMS, kAlarms),
    skarn::res::resource(skarn::res::type::dialog, IDD_OPTIONS_TOOLS, kTools),
};

// One table holds both the strings and the dialogs, and SKARN_RESOURCES receives it.
constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
