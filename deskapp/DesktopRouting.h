// Routing of files, DDE commands and command lines to the components that open them: a switch
// ("/date:...") goes to the component registered for its prefix; a DDE command ("[open(...)]") is
// reduced to its argument and, like a file, goes to the component registered for its extension.
// Items no component takes are dropped.
#pragma once

#include <utility>
#include <vector>

#include "deskapp/CComponentManager.h"

// True for a calendar file (".vcs", ".ics", in any letter case): the Date Book imports those.
bool IsCalendarFile(const CString& path);

// The file an item names: a DDE command's argument or the item itself, without quotes; empty for a
// switch.
CString RoutedFilePath(const char* item);

// The component that opens the item, null when none does.
CComponent* FindRouteTarget(const CComponentManager& components, const char* item);

// Why an item of the command line opens nothing, as the string that says so (with the item for %1):
// a name no file or folder has, a folder, a file no component takes. 0 for an item that is opened
// (a calendar, whose import speaks for itself, or a file a component takes), a go-to request and a
// switch (a known one, or a word after "/" or "-" that names nothing: unknown switches are ignored).
UINT UnopenedItemReason(const CComponentManager& components, const CString& item);

// The items grouped per target component, each group in the items' order, the groups in the order
// their first item came.
using RoutedGroups = std::vector<std::pair<CComponent*, std::vector<CString>>>;
RoutedGroups GroupRoutedItems(const CComponentManager& components, const std::vector<CString>& items);
