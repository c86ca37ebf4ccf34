// The settings dialog's template (399), carried by the conduits' language libraries.
#include "conduits/common/CConduitSettingsDlg.h"
#include "conduits/common/ConduitStrings.h"
#include "platform/base/ResourceTemplates.h"

namespace {

using D = CConduitSettingsDlg;
// Owner-drawn buttons that are disabled and have no WS_TABSTOP take neither clicks nor focus, so
// they serve only as pictures beside each radio button.
constexpr DWORD kPicture = WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW;

// Coordinates are dialog units (x, y, width, height). WS_GROUP on the first radio button opens the
// group and WS_GROUP on the check box closes it, so the four auto radio buttons form one group
// that arrow keys move through; only the first of them is a tab stop.
const skarn::res::DialogItem kSettingsItems[] = {
    {"STATIC", "", D::IDC_PROMPT, WS_VISIBLE | SS_LEFT, 0, 7, 7, 226, 18},
    {"BUTTON", "", D::IDC_SYNC_PICTURE, kPicture, 0, 12, 30, 12, 12},
    {"BUTTON", "&Synchronise the files", D::IDC_SYNCHRONISE,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 30, 31, 200, 10},
    {"BUTTON", "", D::IDC_DESKTOP_PICTURE, kPicture, 0, 12, 46, 12, 12},
    {"BUTTON", "&Desktop overwrites handheld", D::IDC_DESKTOP_OVERWRITES, WS_VISIBLE | BS_AUTORADIOBUTTON, 0,
     30, 47, 200, 10},
    {"BUTTON", "", D::IDC_HANDHELD_PICTURE, kPicture, 0, 12, 62, 12, 12},
    {"BUTTON", "H&andheld overwrites Desktop", D::IDC_HANDHELD_OVERWRITES, WS_VISIBLE | BS_AUTORADIOBUTTON, 0,
     30, 63, 200, 10},
    {"BUTTON", "", D::IDC_NOTHING_PICTURE, kPicture, 0, 12, 78, 12, 12},
    {"BUTTON", "Do &nothing", D::IDC_DO_NOTHING, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 30, 79, 200, 10},
    {"BUTTON", "Set as d&efault", D::IDC_MAKE_DEFAULT, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX,
     0, 12, 98, 200, 10},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 73, 118, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 128, 118, 50, 14},
    {"BUTTON", "&Help", D::kHelpCommand, WS_VISIBLE | WS_TABSTOP, 0, 183, 118, 50, 14},
};
// DS_SETFONT lets the template name its own face and point size instead of using the system font;
// DS_MODALFRAME with WS_CAPTION and WS_SYSMENU gives a modal popup with a close box.
const skarn::res::Dialog kSettings{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0,
                                   0,
                                   0,
                                   240,
                                   140,
                                   "Change Quindle Action",
                                   nullptr,
                                   0,
                                   8,
                                   "MS Shell Dlg",
                                   kSettingsItems};
// One dialog resource under the id CConduitSettingsDlg::IDD, so a dialog created from that id
// finds this template in the language library.
const skarn::res::Resource kDialogs[] = {skarn::res::resource(skarn::res::type::dialog, D::IDD, kSettings)};

}  // namespace

namespace skarn::conduit {
// The span views a namespace-scope array, so it stays valid for the whole life of the module.
std::span<const skarn::res::Resource> conduitDialogs() {
  return kDialogs;
}
}  // namespace skarn::conduit
