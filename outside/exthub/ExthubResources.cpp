// The extension host's resource table: the view's template and its strings.
#include "outside/exthub/ExthubTypes.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

// %1 and %2 are numbered placeholders of the kind formatString fills. The repaired and
// not-repaired texts begin with a space so that they read as a following sentence.
constexpr skarn::res::String kStrings[] = {
    {IDS_EXTHUB_NO_PAGE, "This extension has no page to show."},
    {IDS_EXTHUB_PAGE_OPENED, "The page was opened in your web browser."},
    {IDS_EXTHUB_PAGE_FAILED, "Your web browser could not be started."},
    {IDS_EXTHUB_OPEN_PAGE, "Opens the extension's page in your web browser"},
    {IDS_EXTHUB_DATA_DAMAGED, "The extension data file %1 has %2 damaged line(s)."},
    {IDS_EXTHUB_DATA_REPAIRED, " They were removed."},
    {IDS_EXTHUB_DATA_UNREADABLE, "The extension data file %1 cannot be read."},
    {IDS_EXTHUB_DATA_NOT_REPAIRED, " It could not be repaired: %1"},
    {IDS_EXTHUB_PREFS_NOT_SAVED, "The preferences could not be saved. %1"},
    {IDS_EXTHUB_NO_DATA_FILE, "This extension has no data file to keep them in."},
};

// Every control is a visible child of its dialog.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The view's label, page text, state line and the button that sends ID_EXTHUB_OPEN_PAGE. 0xFFFF is
// the usual id of a static that is never addressed. SS_NOPREFIX shows an '&' in an address as
// written, not as an underline.
constexpr skarn::res::DialogItem kViewItems[] = {
    {"STATIC", "Page:", 0xFFFF, kChild | SS_LEFT, 0, 7, 7, 30, 8},
    {"STATIC", "", IDC_EXTHUB_PAGE, kChild | SS_LEFT | SS_NOPREFIX, 0, 40, 7, 260, 8},
    {"STATIC", "", IDC_EXTHUB_STATE, kChild | SS_LEFT | SS_NOPREFIX, 0, 7, 22, 293, 8},
    {"BUTTON", "&Open Page", ID_EXTHUB_OPEN_PAGE, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 36, 60, 14},
};
// A child template without a caption, shown inside the view's window; DS_SETFONT gives it the
// 8-point font named here.
constexpr skarn::res::Dialog kView{WS_CHILD | DS_SETFONT, 0,         0, 0, 307, 57, "", nullptr, 0, 8,
                                   "MS Sans Serif",       kViewItems};

// The preferences dialog is a modal popup, and its caption is the title by which dialogs are
// matched.
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// ES_AUTOHSCROLL lets an address longer than the box be typed; OK is the default button, so Enter
// confirms.
constexpr skarn::res::DialogItem kPrefsItems[] = {
    {"STATIC", "&Page to show (empty for the extension's own page):", 0xFFFF, kChild | SS_LEFT, 0, 7, 7, 233,
     8},
    {"EDIT", "", IDC_EXTHUB_PREFS_PAGE, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 18, 233, 13},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 136, 38, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 190, 38, 50, 14},
};
constexpr skarn::res::Dialog kPrefs{
    kPopup, 0, 0, 0, 247, 59, "Extension Preferences", nullptr, 0, 8, "MS Sans Serif", kPrefsItems};

// Binds each template to the id by which the view or the preferences dialog loads it.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_EXTHUB_VIEW, kView),
    skarn::res::resource(skarn::res::type::dialog, IDD_EXTHUB_PREFS, kPrefs),
};
constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
