/*
 * Decides which component opens each command-line item and explains the items nothing opens.
 * RoutedFilePath reduces an item to a file path. FindRouteTarget uses a switch's prefix or the
 * path's extension to pick a component. UnopenedItemReason and GroupRoutedItems both rely on
 * FindRouteTarget.
 */
#include "deskapp/DesktopRouting.h"

#include <algorithm>

#include "deskapp/CDesktopCommandLine.h"
#include "deskapp/DeskAppResource.h"
#include "sharekit/CCommandLineHelper.h"

bool IsCalendarFile(const CString& path) {
  // The kind is told by the name's ending without blanks after it ("week.ics ").
  CString name = path;
  // Only spaces are trimmed, so "week.ics " yields ".ics". For a name shorter than four
  // characters, Right returns the whole name.
  name.TrimRight(' ');
  CString ending = name.Right(4);
  ending.MakeLower();
  return ending == ".vcs" || ending == ".ics";
}

CString RoutedFilePath(const char* item) {
  if (!item) return CString();
  CCommandLineHelper helper;
  const LONG type = helper.GetCommandType(item);
  if (type == CCommandLineHelper::typeSwitch) return CString();
  CString path = item;
  // A name a file or folder has stands as it is, blanks and quotes included.
  if (type == CCommandLineHelper::typeFile && ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
    return path;
  // A DDE command is cut down to its argument before the quotes are removed.
  if (type == CCommandLineHelper::typeDDE) helper.StripDDECommand(item, path);
  path.Remove('"');
  path.Trim();
  return path;
}

CComponent* FindRouteTarget(const CComponentManager& components, const char* item) {
  if (!item) return nullptr;
  CCommandLineHelper helper;
  if (helper.GetCommandType(item) == CCommandLineHelper::typeSwitch)
    return components.FindByCommandLinePrefix(item);
  const CString path = RoutedFilePath(item);
  CString extension;
  helper.GetFileExtension(path, extension);
  return extension.IsEmpty() ? nullptr : components.FindByFileExtension(extension);
}

UINT UnopenedItemReason(const CComponentManager& components, const CString& item) {
  CCommandLineHelper helper;
  const LONG type = helper.GetCommandType(item);
  // A go-to request counts as opened before any file lookup.
  if (CDesktopCommandLine::IsGoToRequest(item)) return 0;
  if (type == CCommandLineHelper::typeSwitch && components.FindByCommandLinePrefix(item)) return 0;
  const CString path = RoutedFilePath(item);
  // For a switch the path is empty, so the item itself is tested on disk.
  const DWORD attributes = ::GetFileAttributes(path.IsEmpty() ? item : path);
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return type != CCommandLineHelper::typeDDE && CDesktopCommandLine::IsSwitch(item) ? 0
                                                                                      : IDS_ITEM_NOT_FOUND;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return IDS_ITEM_IS_FOLDER;
  // A calendar file counts as opened even when no component claims its extension.
  if (IsCalendarFile(path) || FindRouteTarget(components, item)) return 0;
  return IDS_ITEM_NOT_OPENED;
}

RoutedGroups GroupRoutedItems(const CComponentManager& components, const std::vector<CString>& items) {
  RoutedGroups groups;
  for (const CString& item : items) {
    CComponent* target = FindRouteTarget(components, item);
    if (!target) continue;
    // A linear search keeps the groups in the order their first item came.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == target; });
    if (group == groups.end()) group = groups.insert(groups.end(), {target, {}});
    group->second.push_back(item);
  }
  return groups;
}
