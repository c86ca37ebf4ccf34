// The library's own strings (a language library may replace them).
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "xferkit/XferKitResource.h"

namespace {

constexpr skarn::res::String kStrings[] = {
    {4001, "Comma Separated (*.csv; *.txt)|*.csv;*.txt|"},
    {4002, "Tab Separated Values (*.tab; *.tsv; *.txt)|*.tab;*.tsv;*.txt|"},
    {4004, "Text (*.txt)|*.txt|"},
    {4005, "Tab Separated Values (*.tab; *.txt)|*.tab|"},
    {4006, "Address Archive (*.aba)|*.aba|"},
    {4007, "Memo Pad Archive (*.mpa)|*.mpa|"},
    {4008, "Date Book Archive (*.dba)|*.dba|"},
    {4009, "To Do Archive (*.tda)|*.tda|"},
    {4010,
     "Additional records could not be imported because the maximum number of\nrecords has been reached. "
     "In order to import additional records, you\nmust first delete or archive some records and perform a "
     "Quindle\xC2\xAE operation."},
    {4014, "Comma Separated (*.csv; *.txt)|*.csv|"},
    {4015,
     "The text you have chosen to import into the Memo Pad will not fit into a single memo.\nInstead the "
     "text will be broken up into %d separate memos. Press OK to continue."},
    {4050, "vCard File (*.vcf)|*.vcf|"},
    {4060, "Work\nHome\nFax\nOther\nE-mail\nMain\nPager\nMobile"},
    {4051, "vCal File (*.vcs)|*.vcs|"},
};

constexpr skarn::res::DialogItem kProgressItems[] = {
    {"STATIC", "Importing record number", IDC_IMPORT_PROGRESS_TEXT, WS_VISIBLE | SS_LEFT, 0, 12, 19, 84, 8},
    {"STATIC", "", IDC_IMPORT_PROGRESS_NUMBER, WS_VISIBLE | SS_LEFT, 0, 98, 19, 30, 8},
};
constexpr skarn::res::Dialog kProgress{DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION,
                                       0,
                                       0,
                                       0,
                                       134,
                                       47,
                                       "Import",
                                       nullptr,
                                       0,
                                       8,
                                       "MS Sans Serif",
                                       kProgressItems};
constexpr skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_IMPORT_PROGRESS, kProgress),
};
constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
