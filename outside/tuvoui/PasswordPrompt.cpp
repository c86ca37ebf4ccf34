/*
 * Asks for a user's password in a dialog and checks it, giving up to three tries. Without a given
 * user, the main window is asked for the current user's name, which is then looked up in a freshly
 * read user store.
 */
#include "outside/tuvoui/PasswordPrompt.h"

#include "outside/tuvoui/CUserMgr.h"

namespace {

// The desktop's "current user" request: wParam 0 copies the name into the CString at lParam.
constexpr UINT kDesktopGetCurrentUser = 0x9400;
constexpr int kAttempts = 3;

// Clears the typed password so no copy stays on the stack.
void wipe(char* buffer, size_t size) {
  // The volatile pointer keeps the compiler from dropping these stores as dead writes.
  volatile char* p = buffer;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

CString currentUserName() {
  CString name;
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return name;
  // A nonzero answer counts as failure, so the name is dropped and the prompt gives FALSE.
  if (main->SendMessage(kDesktopGetCurrentUser, 0, reinterpret_cast<LPARAM>(&name)) != 0) name.Empty();
  return name;
}

}  // namespace

BOOL PromptForPassword(CWnd* window, int kind, CUser* user) {
  // Declared at function scope because a user found in it is used until the function ends.
  CUserMgr users;
  if (!user) {
    CString name = currentUserName();
    if (name.IsEmpty() || users.ReadUsers() != 0) return FALSE;
    user = users.FindUser(name);
    if (!user) return FALSE;
  }
  if (!user->HasPassword()) return TRUE;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char buffer[TUVO_PASSWORD_BUFFER] = {};
    CTuvoUIPwdDlg dialog(buffer, user->GetName(), kind, window, TRUE);
    if (dialog.DoModal() != IDOK) return FALSE;
    BOOL right = user->CheckPassword(buffer);
    // Wiped before the result is looked at, so the right and the wrong path both leave no password
    // on the stack.
    wipe(buffer, sizeof buffer);
    if (right) return TRUE;
    ::MessageBox(window ? window->GetSafeHwnd() : nullptr, "The password is not correct.", "Password",
                 MB_OK | MB_ICONEXCLAMATION);
  }
  return FALSE;
}
