// SHAREKITLANG.DLL: the strings of the shared desktop library in the user's language.
#include "platform/base/ResourceTemplates.h"
#include "sharekit/ShareKitResource.h"

namespace {

constexpr skarn::res::String kStrings[] = {
    {IDS_NO_NAME, "(No Name)"},
    {IDS_VERSION_TRANSLATION, "\\VarFileInfo\\Translation"},
    {IDS_VERSION_STRING_FILE_INFO, "\\StringFileInfo\\%4.4X%4.4X\\"},
};
constexpr skarn::res::Table kTable{kStrings, {}};

}  // namespace

SKARN_RESOURCES(kTable)
