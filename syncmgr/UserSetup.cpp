/*
 * Runs a modal dialog in which the desktop's users are listed, added, renamed and deleted,
 * reporting each change and each refusal through the m_say callback. Each action reloads the user
 * list from UserDatabase rather than keeping a copy, and a damaged list stops the action with a
 * message. Add and Rename open a second modal dialog whose OK hands the trimmed text to an accept
 * callback: a non-empty answer is shown and keeps that dialog open, an empty one closes it.
 * m_dialog is set in WM_INITDIALOG and cleared when the modal loop returns, and each change posts
 * a users-changed notice to the desktop window.
 */
#include "syncmgr/UserSetup.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "outside/tuvoui/CUserMgr.h"
#include "outside/userstore/UserDatabase.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "syncmgr/SyncMessages.h"

namespace skarn::syncmgr {

namespace {

constexpr UINT IDC_USER_LIST = 100;
constexpr UINT IDC_ADD = 101;
constexpr UINT IDC_RENAME = 102;
constexpr UINT IDC_DELETE = 103;
constexpr UINT IDC_NAME = 200;
// Posted by fillList so the damaged-list message box appears after the dialog is up rather than
// from inside WM_INITDIALOG.
constexpr UINT kShowListProblem = WM_APP + 1;
// As long as the desktop's own New User dialog lets a name be.
constexpr WPARAM kMaxTypedName = 20;
constexpr const char* kEditUsersEntry = "Edit Users...";
constexpr std::string_view kProfileSuffix = " (profile)";

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP;

const res::DialogItem kSetupItems[] = {
    {"STATIC", "&Users:", static_cast<UINT>(-1), WS_VISIBLE, 0, 7, 7, 140, 9},
    {"LISTBOX", "", IDC_USER_LIST, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 7, 18,
     140, 88},
    {"BUTTON", "&Add...", IDC_ADD, kButton, 0, 155, 18, 60, 14},
    {"BUTTON", "&Rename...", IDC_RENAME, kButton, 0, 155, 36, 60, 14},
    {"BUTTON", "&Delete", IDC_DELETE, kButton, 0, 155, 54, 60, 14},
    {"BUTTON", "Close", IDCANCEL, kButton, 0, 155, 92, 60, 14},
    {"STATIC", "Deleting a user leaves the user's data folder on disk.", static_cast<UINT>(-1), WS_VISIBLE, 0,
     7, 112, 208, 9},
};
const res::Dialog kSetup{kDialogStyle,   0,          0, 0, 222, 128, UserSetup::kTitle, nullptr, 0, 8,
                         "MS Shell Dlg", kSetupItems};

const res::DialogItem kNameItems[] = {
    {"STATIC", "&Name:", static_cast<UINT>(-1), WS_VISIBLE, 0, 7, 9, 30, 9},
    {"EDIT", "", IDC_NAME, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 40, 7, 130, 13},
    {"BUTTON", "OK", IDOK, kButton | BS_DEFPUSHBUTTON, 0, 66, 28, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 120, 28, 50, 14},
};
const res::Dialog kName{kDialogStyle, 0, 0, 0, 177, 49, "", nullptr, 0, 8, "MS Shell Dlg", kNameItems};

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Drops leading and trailing spaces and tabs: "  Ann\t" gives "Ann", and a blank text gives an
// empty string.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string inQuotes(const std::string& name) {
  return "\"" + name + "\"";
}

std::string windowText(HWND hwnd) {
  // One extra character leaves room for the terminator GetWindowText writes; the resize then keeps
  // only the characters copied.
  std::string text(static_cast<size_t>(::GetWindowTextLength(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string listProblem(const UserDatabase& users) {
  return "The user list cannot be used: " + users.problem() + ". Nothing was changed.";
}

// What a failed write of the list says; empty when it was written (or left alone on purpose).
std::string writeProblem(UserDatabase::Status status, const UserDatabase& users) {
  // A damaged list gets the same wording as a failed load, and every other failure status gets the
  // write message.
  switch (status) {
    case UserDatabase::Status::ok:
      return {};
    case UserDatabase::Status::damaged:
      return listProblem(users);
    default:
      return "The user list could not be written (" + users.problem() + "). Nothing was changed.";
  }
}

// The data folder of a user, as the desktop names it ("C:\Data\Ann\").
std::string dataFolderOf(const std::string& folder) {
  // Reads the desktop's users afresh on each call to get its current data directory, then appends
  // the folder and a backslash.
  CUserMgr manager;
  manager.ReadUsers();
  std::string data = manager.GetDataDirectory().GetString();
  return data + folder + "\\";
}

// The desktop re-reads its users as after a change the manager's notifier reports.
void tellDesktop(uint32_t userId) {
  // Does nothing when no desktop window exists; PostMessage returns without waiting for the
  // desktop to re-read.
  if (HWND desktop = ::FindWindow(standin::kDesktopWindowClass, nullptr))
    ::PostMessage(desktop, standin::kDesktopUsersChanged, standin::kUsersChangedNotice,
                  static_cast<LPARAM>(userId));
}

// Lives on askName's stack for the whole modal name dialog, so the accept pointer stays valid
// while NameProc uses it.
struct NamePrompt {
  UserSetup* setup;
  const char* title;
  std::string initial;
  const std::function<std::string(const std::string&)>* accept;
};

// Why `name` cannot be a user's name, or empty when it can. `renamed` is the id of the user who is
// to carry it (0 for a new user): that user may keep its name or change its letter case.
std::string userNameProblem(const std::string& name, const UserDatabase& users, uint32_t renamed) {
  // The checks run in this order and the first one that fails gives the message.
  if (name.find_first_not_of(" \t") == std::string::npos) return "Type a name for the user.";
  if (equalNoCase(name, kEditUsersEntry))
    return inQuotes(kEditUsersEntry) +
           " is the desktop's own entry in its list of users: choose another name.";
  // Compared without regard to case, so "Bob (Profile)" is refused too.
  if (name.size() >= kProfileSuffix.size() &&
      equalNoCase(std::string_view(name).substr(name.size() - kProfileSuffix.size()), kProfileSuffix))
    return inQuotes(name) + " ends as the desktop marks a profile: choose another name.";
  if (!UserDatabase::isUsableName(name))
    return inQuotes(name) + " cannot be a user's name: a name is text of at most " +
           std::to_string(UserDatabase::kMaxNameBytes) + " bytes without control characters.";
  // A holder with the renamed id is the same user, so a user may keep its own name.
  if (const UserRecord* holder = users.findByName(name); holder && holder->id != renamed)
    return "There is already a user named " + inQuotes(holder->name) + ": choose another name.";
  return {};
}

// Who takes a deleted user's data folder up again: a user added later under a name whose new
// folder is that folder (the user's own name, or, for a renamed user, the name the folder was
// made for); empty when no name leads there.
std::string whoTakesUp(const UserDatabase& users, const UserRecord& deleted) {
  // Works on a copy without the deleted user, so that user's own name is not counted as taken.
  UserDatabase after = users;
  after.remove(deleted.id);
  for (const std::string& name : {deleted.name, deleted.folder}) {
    // The deleted user's name is tried before its folder name, and a candidate counts only if a
    // new user could take it and folderFor gives it back the same folder.
    if (!userNameProblem(name, after, 0).empty() || after.folderFor(name) != deleted.folder) continue;
    return name == deleted.name
               ? ": a user added later under the same name takes it up again"
               : ": a user added later under the name " + inQuotes(name) + " takes it up again";
  }
  return {};
}

}  // namespace

UserSetup::UserSetup(std::function<void(const std::string&)> say) : m_say(std::move(say)) {}

void UserSetup::run() {
  // While the dialog is open a second call only brings it forward, since the modal loop below has
  // not returned.
  if (m_dialog) {
    ::SetForegroundWindow(m_dialog);
    return;
  }
  ::DialogBoxIndirectParam(nullptr, &kSetup, nullptr, &UserSetup::SetupProc, reinterpret_cast<LPARAM>(this));
  m_dialog = nullptr;
}

INT_PTR CALLBACK UserSetup::SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtr(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<UserSetup*>(lParam);
    self->m_dialog = dialog;
    self->fillList({});
    ::SetFocus(::GetDlgItem(dialog, IDC_USER_LIST));
    return FALSE;  // the focus is set
  }
  auto* self = reinterpret_cast<UserSetup*>(::GetWindowLongPtr(dialog, DWLP_USER));
  if (!self) return FALSE;
  if (message == kShowListProblem) {
    // Reloads before showing, so nothing is shown if the list has become readable since the notice
    // was posted.
    UserDatabase users;
    if (users.load() == UserDatabase::Status::damaged) self->refuse(dialog, listProblem(users));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDC_ADD:
      self->addUser();
      return TRUE;
    case IDC_RENAME:
      self->renameUser();
      return TRUE;
    case IDC_DELETE:
      self->deleteUser();
      return TRUE;
    case IDC_USER_LIST:
      // A double click on a name renames it, the same as the Rename button.
      if (HIWORD(wParam) == LBN_DBLCLK) self->renameUser();
      return TRUE;
    case IDCANCEL:
      ::EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

void UserSetup::fillList(const std::string& select) {
  HWND list = ::GetDlgItem(m_dialog, IDC_USER_LIST);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  UserDatabase users;
  if (users.load() == UserDatabase::Status::damaged) {
    ::PostMessage(m_dialog, kShowListProblem, 0, 0);
    return;
  }
  // Index 0 stays selected when select is empty or not found, so the first user is selected.
  int selected = 0;
  for (const UserRecord& user : users.users()) {
    const auto at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(user.name.c_str()));
    if (user.name == select) selected = static_cast<int>(at);
  }
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

std::string UserSetup::selectedName() const {
  HWND list = ::GetDlgItem(m_dialog, IDC_USER_LIST);
  const auto at = ::SendMessage(list, LB_GETCURSEL, 0, 0);
  // Nothing selected gives an empty name, which each caller treats as nothing to do.
  if (at == LB_ERR) return {};
  std::string name(static_cast<size_t>(::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0)) + 1,
                   '\0');
  name.resize(static_cast<size_t>(
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name.data()))));
  return name;
}

void UserSetup::addUser() {
  std::string added;
  const std::function<std::string(const std::string&)> accept = [&](const std::string& name) -> std::string {
    UserDatabase users;
    if (users.load() == UserDatabase::Status::damaged) return listProblem(users);
    // The checks are made before writing, so a refused name never reaches UserStoreAddUser.
    if (std::string problem = userNameProblem(name, users, 0); !problem.empty()) return problem;
    switch (UserStoreAddUser(name.c_str(), 0)) {
      case 0:
        added = name;
        return {};
      case kUserStoreNameExists:
        // The store found the name taken although the check above passed, so the list is reloaded
        // and checked again to name the holder.
        users.load();
        return userNameProblem(name, users, 0);
      case kUserStoreBadName:
        return inQuotes(name) + " cannot be a user's name.";
      case kUserStoreDamaged:
        users.load();
        return listProblem(users);
      default:
        return "The user list could not be written. Nothing was changed.";
    }
  };
  if (!askName("Add User", {}, accept)) return;
  DWORD id = 0;
  // The id stays 0 if the new user cannot be found by name.
  UserStoreFindUser(added.c_str(), &id);
  changed("Added the user " + inQuotes(added) + ".", static_cast<uint32_t>(id));
  fillList(added);
}

void UserSetup::renameUser() {
  const std::string old = selectedName();
  if (old.empty()) return;
  std::string renamed;
  uint32_t id = 0;
  const std::function<std::string(const std::string&)> accept = [&](const std::string& name) -> std::string {
    // An unchanged name closes the dialog with OK but leaves renamed empty, so nothing is
    // reported.
    if (name == old) return {};  // nothing to change
    std::string problem;
    UserDatabase users;
    const UserDatabase::Status status = users.update([&](UserDatabase& list) {
      // The old name is looked up again inside the update, so the id and the checks use the list
      // that is actually written.
      const UserRecord* user = list.findByName(old);
      if (!user) {
        problem = "There is no user named " + inQuotes(old) + " any more.";
        return false;
      }
      id = user->id;
      problem = userNameProblem(name, list, id);
      return problem.empty() && list.rename(id, name);
    });
    // A problem found inside the update takes precedence over the write status.
    if (problem.empty()) problem = writeProblem(status, users);
    if (problem.empty()) renamed = name;
    return problem;
  };
  if (!askName("Rename User", old, accept) || renamed.empty()) return;
  changed("Renamed the user " + inQuotes(old) + " to " + inQuotes(renamed) + ".", id);
  fillList(renamed);
}

void UserSetup::deleteUser() {
  const std::string name = selectedName();
  if (name.empty()) return;
  UserDatabase users;
  // Returns so that nothing is deleted from a list that cannot be read.
  if (users.load() == UserDatabase::Status::damaged) return refuse(m_dialog, listProblem(users));
  const UserRecord* user = users.findByName(name);
  if (!user) return fillList({});
  // Only users with an id of at least kFirstUserId are counted, and the last of them cannot be
  // deleted; a user below that id is never blocked by this rule.
  const bool handheldUser = user->id >= UserDatabase::kFirstUserId;
  const auto others = std::count_if(users.users().begin(), users.users().end(), [&](const UserRecord& u) {
    return u.id != user->id && u.id >= UserDatabase::kFirstUserId;
  });
  if (handheldUser && others == 0)
    return refuse(m_dialog, inQuotes(name) + " is the only user: add another user before deleting this one.");
  // user points into users, which the update changes, so the id and the folder are copied first.
  const uint32_t id = user->id;
  const std::string folder = dataFolderOf(user->folder);
  const std::string question = "Delete the user " + inQuotes(name) + "?\n\nThe user's data folder " + folder +
                               " stays on disk" + whoTakesUp(users, *user) + ".";
  // Any answer but Yes leaves the list as it was.
  if (::MessageBox(m_dialog, question.c_str(), kMessageCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  const UserDatabase::Status status = users.update([&](UserDatabase& list) { return list.remove(id); });
  if (std::string problem = writeProblem(status, users); !problem.empty()) return refuse(m_dialog, problem);
  changed("Deleted the user " + inQuotes(name) + "; the data folder " + folder + " stays on disk.", id);
  fillList({});
}

bool UserSetup::askName(const char* title, const std::string& initial,
                        const std::function<std::string(const std::string&)>& accept) {
  NamePrompt prompt{this, title, initial, &accept};
  // True only when the name dialog closed with OK, which NameProc allows only after accept
  // returned no problem.
  return ::DialogBoxIndirectParam(nullptr, &kName, m_dialog, &UserSetup::NameProc,
                                  reinterpret_cast<LPARAM>(&prompt)) == IDOK;
}

INT_PTR CALLBACK UserSetup::NameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Looked up before the message check because both the setup and the OK handling use it.
  HWND edit = ::GetDlgItem(dialog, IDC_NAME);
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtr(dialog, DWLP_USER, lParam);
    const auto* prompt = reinterpret_cast<const NamePrompt*>(lParam);
    ::SetWindowText(dialog, prompt->title);
    ::SendMessage(edit, EM_LIMITTEXT, kMaxTypedName, 0);
    ::SetWindowText(edit, prompt->initial.c_str());
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    ::SetFocus(edit);
    return FALSE;  // the focus is set
  }
  const auto* prompt = reinterpret_cast<const NamePrompt*>(::GetWindowLongPtr(dialog, DWLP_USER));
  if (!prompt || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      // A problem is shown over the name dialog and the text is selected again for retyping; the
      // dialog stays open.
      if (std::string problem = (*prompt->accept)(trimmed(windowText(edit))); !problem.empty()) {
        prompt->setup->refuse(dialog, problem);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
        ::SetFocus(edit);
        return TRUE;
      }
      ::EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      ::EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

void UserSetup::refuse(HWND over, const std::string& text) {
  // Each refusal is also passed to m_say, so it reaches the caller's output as well as the message
  // box.
  m_say(text);
  ::MessageBox(over, text.c_str(), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// Reports the change through m_say and then notifies the desktop with the affected user's id.
void UserSetup::changed(const std::string& line, uint32_t userId) {
  m_say(line);
  tellDesktop(userId);
}

}  // namespace skarn::syncmgr
