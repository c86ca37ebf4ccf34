#include "outside/tuvoui/tests/TestResources.h"

#include "platform/base/ResourceTemplates.h"
#include "platform/mfc/MFC.h"

namespace {

const skarn::res::DialogItem kFormItems[] = {
    {"STATIC", "Notes", IDC_NOTES_TITLE, WS_VISIBLE, 0, 7, 7, 120, 10},
};
const skarn::res::Dialog kForm{WS_CHILD | DS_SETFONT, 0,         0, 0, 200, 120, nullptr, nullptr, 0, 8,
                               "MS Shell Dlg",        kFormItems};
const skarn::res::String kStrings[] = {
    {IDS_TEST_ARCHIVE_FILTER, "To Do Archive (*.TDA) | *.TDA ||"},
    {IDS_TEST_ARCHIVE_TITLE, "Open To Do Archive"},
};
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_NOTES_FORM, kForm)};
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)

// One application object for the whole program, so the hosts of the tests do not each make (and
// destroy) their own.
CWinApp g_testApplication("TuvoUI tests");
