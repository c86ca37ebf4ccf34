/*
 * Keeps the desktop's user drop-down list. Users are sorted in the user's locale, and AddUser
 * keeps them ahead of the Edit Users entry. Users with ids below kFirstHandheldUserId carry the
 * profile suffix. RemoveUser rebuilds that text to find an entry, while GetCurrentName and
 * SelectName turn the suffix back into the plain name.
 */
#include "deskapp/CDesktopUserBox.h"

#include "platform/base/Collation.h"

#include "deskapp/DeskAppResource.h"

namespace {

CString LoadText(UINT id) {
  CString text;
  AfxLoadString(id, text);
  return text;
}

// Whether `entry` sorts before `name` in the user's locale; a failed comparison is "not before".
bool SortsBefore(const CString& entry, const CString& name) {
  const int order = ::CompareString(LOCALE_USER_DEFAULT, SORT_STRINGSORT, entry, -1, name, -1);
  // A failed comparison returns 0, which is not CSTR_LESS_THAN.
  return order == CSTR_LESS_THAN;
}

}  // namespace

CString CDesktopUserBox::EditUsersEntry() {
  return LoadText(IDS_EDIT_USERS_ENTRY);
}

CString CDesktopUserBox::EntryText(const CString& name, DWORD userId) {
  return userId < kFirstHandheldUserId ? name + LoadText(IDS_PROFILE_SUFFIX) : name;
}

BOOL CDesktopUserBox::CreateBox(CWnd* parent, UINT id) {
  if (!Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 200, 120), parent, id))
    return FALSE;
  SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  AddString(EditUsersEntry());
  return TRUE;
}

void CDesktopUserBox::AddUser(const CString& name, DWORD userId) {
  const CString editUsers = EditUsersEntry();
  // An empty name, or one equal to the Edit Users text, is not added.
  if (name.IsEmpty() || name == editUsers) return;
  const CString entry = EntryText(name, userId);
  const int count = GetCount();
  if (count <= 0) {
    AddString(entry);
    return;
  }
  int at = 0;
  for (CString text; at < count; ++at) {
    GetLBText(at, text);
    // Inserts before the first entry that does not sort before the new one, or before Edit Users.
    // Example: with "Ann", "Cy", Edit Users, adding "Bo" inserts at 1.
    if (text == editUsers || !SortsBefore(text, entry)) break;
  }
  InsertString(at, entry);
}

void CDesktopUserBox::RemoveUser(const CString& name, DWORD userId) {
  // The first exact match, compared without regard to case, is removed; nothing happens when there
  // is none.
  const int at = FindStringExact(-1, EntryText(name, userId));
  if (at != CB_ERR) DeleteString(static_cast<UINT>(at));
}

void CDesktopUserBox::RemoveAllUsers() {
  ResetContent();
  AddString(EditUsersEntry());
}

void CDesktopUserBox::Fill(const CUserMgr& users) {
  RemoveAllUsers();
  for (int i = 0; i < users.GetUserCount(); ++i)
    if (CUser* user = users.GetUser(i)) AddUser(user->GetName(), user->GetUserId());
}

CString CDesktopUserBox::GetCurrentName() const {
  const int selected = GetCurSel();
  if (selected == CB_ERR) return CString();
  CString text;
  GetLBText(selected, text);
  const CString suffix = LoadText(IDS_PROFILE_SUFFIX);
  // The suffix is stripped only when the text is longer than it, so an entry that is only the
  // suffix stays as it is.
  if (!suffix.IsEmpty() && text.GetLength() > suffix.GetLength() && text.Right(suffix.GetLength()) == suffix)
    text = text.Left(text.GetLength() - suffix.GetLength());
  return text;
}

BOOL CDesktopUserBox::SelectName(const CString& name) {
  const CString profile = name + LoadText(IDS_PROFILE_SUFFIX);
  CString text;
  for (int i = 0; i < GetCount(); ++i) {
    GetLBText(i, text);
    // The first entry matching either the plain or the suffixed form is selected.
    if (text == name || text == profile) return SetCurSel(i) != CB_ERR;
  }
  return FALSE;
}
