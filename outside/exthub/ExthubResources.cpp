// The extension host's resource table: the view's template and its strings.
#include "outside/exthub/ExthubTypes.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr skarn::res::String kStrings[] = {
    {IDS_EXTHUB_NO_PAGE, "This extension has no page to show."},
    {IDS_EXTHUB_PAGE_OPENED, "The page was opened in your web browser."},
    {IDS_EXTHUB_PAGE_FAILED, "Your web browser could not be started."},
    {IDS_EXTHUB_OPEN_PAGE, "Opens the extension's page in your web browser"},
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr skarn::res::DialogItem kViewItems[] = {
    {"STATIC", "Page:", 0xFFFF, kChild | SS_LEFT, 0, 7, 7, 30, 8},
    {"STATIC", "", IDC_EXTHUB_PAGE, kChild | SS_LEFT | SS_NOPREFIX, 0, 40, 7, 260, 8},
    {"STATIC", "", IDC_EXTHUB_STATE, kChild | SS_LEFT | SS_NOPREFIX, 0, 7, 22, 293, 8},
    {"BUTTON", "&Open Page", ID_EXTHUB_OPEN_PAGE, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 36, 60, 14},
};
constexpr skarn::res::Dialog kView{WS_CHILD | DS_SETFONT, 0,         0, 0, 307, 57, "", nullptr, 0, 8,
                                   "MS Sans Serif",       kViewItems};

constexpr skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_EXTHUB_VIEW, kView),
};
constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
