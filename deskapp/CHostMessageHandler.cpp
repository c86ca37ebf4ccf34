/*
 * Answers the desktop's registered window messages on the shell's behalf. Handles says which
 * messages are taken, and Handle sends each one to the shell or to one of the helpers here. Most
 * requests give a pointer in lParam to receive the answer and write nothing when it is null. The
 * handler keeps two busy counters, modal and editing, and tells the shell when a leave brings both
 * to zero. Data requests from other programs are refused while an archive or a modal window is
 * open, or when they name someone other than the current user.
 */
#include "deskapp/CHostMessageHandler.h"

#include <cstring>

#include "deskapp/CComponentManager.h"
#include "deskapp/CInstanceMarker.h"
#include "outside/tuvoui/CTuvoUIPwdDlg.h"
#include "platform/ipc/Atoms.h"
#include "platform/ui/PointerMessages.h"
#include "sharekit/HostMessages.h"

void DeclareDesktopPointerMessages() {
  // Passes every table entry's message with its first and last code to
  // skarn::DeclarePointerMessage.
  for (const DESKTOP_POINTER_MESSAGE& entry : DESKTOP_POINTER_MESSAGES)
    skarn::DeclarePointerMessage(entry.message, entry.firstCode, entry.lastCode);
}

BOOL CHostMessageHandler::Handles(UINT message) {
  switch (message) {
    case WM_DESKTOP_COMPONENT_REQUEST:
    case WM_DESKTOP_ARCHIVE_MODE:
    case WM_DESKTOP_GET_USER_RAW:
    case WM_DESKTOP_GET_RESERVED:
    case WM_DESKTOP_PROMPT_PASSWORD:
    case WM_DESKTOP_SYNC_NOTIFY:
    case WM_DESKTOP_BUSY:
    case WM_DESKTOP_GET_OPTIONS:
    case WM_DESKTOP_ACTIVATE_COMPONENT:
    case WM_DESKTOP_COMMAND_LINE:
    case WM_DESKTOP_GET_MODAL_COUNT:
    case WM_DESKTOP_SAVE_COMPONENT:
    case WM_DESKTOP_RELOAD_COMPONENT:
    case WM_DESKTOP_SAVE_ALL:
    case WM_DESKTOP_RELOAD_ALL:
    case WM_DESKTOP_GET_CURRENT_USER:
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CHostMessageHandler::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESKTOP_COMPONENT_REQUEST:
      return OnComponentRequest(wParam, lParam);
    case WM_DESKTOP_ARCHIVE_MODE:
      // A query writes 1 or 0 into the int that lParam points at. Any other wParam takes lParam as
      // the opened archive's name. Both answer 0.
      if (wParam == DESKTOP_ARCHIVE_QUERY) {
        if (lParam) *reinterpret_cast<int*>(lParam) = m_shell.IsArchiveOpen() ? 1 : 0;
      } else if (lParam) {
        m_shell.ArchiveOpened(reinterpret_cast<const char*>(lParam));
      }
      return 0;
    case WM_DESKTOP_GET_USER_RAW:
      return OnGetCurrentUser(wParam, lParam, TRUE);
    case WM_DESKTOP_GET_CURRENT_USER:
      return OnGetCurrentUser(wParam, lParam, FALSE);
    case WM_DESKTOP_GET_RESERVED:
      if (lParam) *reinterpret_cast<const void**>(lParam) = m_shell.GetPageSetupRecord();
      return 0;
    case WM_DESKTOP_PROMPT_PASSWORD:
      return OnPromptPassword(wParam, lParam);
    case WM_DESKTOP_SYNC_NOTIFY:
      // The ping answers with the message's own number; other codes go to the shell, whose answer
      // is returned.
      return wParam == DESKTOP_SYNC_PING ? static_cast<LRESULT>(WM_DESKTOP_SYNC_NOTIFY)
                                         : m_shell.SyncNotify(wParam, lParam);
    case WM_DESKTOP_BUSY:
      return OnBusy(wParam, lParam);
    case WM_DESKTOP_GET_OPTIONS:
      if (lParam) *reinterpret_cast<CTuvoDesktopOptions**>(lParam) = m_shell.GetOptions();
      return 0;
    case WM_DESKTOP_ACTIVATE_COMPONENT:
      return OnActivateComponent(wParam);
    case WM_DESKTOP_COMMAND_LINE:
      return OnCommandLine(wParam);
    case WM_DESKTOP_GET_MODAL_COUNT:
      // Only the modal counter is reported, never the edit counter.
      return static_cast<LRESULT>(m_modalCount);
    case WM_DESKTOP_SAVE_COMPONENT:
    case WM_DESKTOP_RELOAD_COMPONENT:
    case WM_DESKTOP_SAVE_ALL:
    case WM_DESKTOP_RELOAD_ALL:
      return OnComponentData(message, wParam, lParam);
    default:
      return 0;
  }
}

LRESULT CHostMessageHandler::OnPromptPassword(WPARAM block, LPARAM kind) {
  auto* request = reinterpret_cast<DESKTOP_PASSWORD_BLOCK*>(block);
  // Without a block the prompt counts as cancelled. Otherwise the dialog's result, such as IDOK,
  // is returned as it is.
  if (!request) return IDCANCEL;
  const CString text = request->text;
  CTuvoUIPwdDlg dialog(request->buffer, text, static_cast<int>(kind), nullptr, TRUE);
  return dialog.DoModal();
}

LRESULT CHostMessageHandler::OnComponentRequest(WPARAM code, LPARAM lParam) {
  CComponentManager* components = m_shell.GetComponentManager();
  auto commandOf = [&](DWORD creator) -> LRESULT {
    CComponent* component = components ? components->FindByCreator(COMPONENT_KIND_MODULE, creator) : nullptr;
    // A module's command is the base plus its slot, so slot 3 gives DESKTOP_COMPONENT_COMMAND_BASE
    // + 3. The answer is -1 when no such module is loaded.
    return component ? static_cast<LRESULT>(DESKTOP_COMPONENT_COMMAND_BASE + component->m_nSlot) : -1;
  };
  switch (code) {
    case DESKTOP_REQUEST_TODO_COMMAND_ID:
      return commandOf(DESKTOP_CREATOR_TODO);
    case DESKTOP_REQUEST_ADDRESS_COMMAND_ID:
      return commandOf(DESKTOP_CREATOR_ADDRESS);
    case DESKTOP_REQUEST_ADDRESS_FOLDER:
    case DESKTOP_REQUEST_DATE_FOLDER:
    case DESKTOP_REQUEST_MEMO_FOLDER:
    case DESKTOP_REQUEST_TODO_FOLDER: {
      static constexpr DWORD kCreators[] = {DESKTOP_CREATOR_ADDRESS, DESKTOP_CREATOR_DATE,
                                            DESKTOP_CREATOR_MEMO, DESKTOP_CREATOR_TODO};
      auto* out = reinterpret_cast<CString*>(lParam);
      CUser* user = m_shell.GetCurrentUser();
      // Without a user there is no data folder to give: an error, never a dereference.
      if (!out || !user || !components) return 0;
      // The index relies on the four folder codes being consecutive from
      // DESKTOP_REQUEST_ADDRESS_FOLDER in kCreators' order. DESKTOP_REQUEST_DATE_FOLDER gives
      // index 1, the date creator.
      return components->GetDataFolder(kCreators[code - DESKTOP_REQUEST_ADDRESS_FOLDER],
                                       m_shell.GetUserManager(), user, out)
                 ? 1
                 : 0;
    }
    default:
      return -1;
  }
}

LRESULT CHostMessageHandler::OnGetCurrentUser(WPARAM code, LPARAM lParam, BOOL raw) {
  CUser* user = m_shell.GetCurrentUser();
  // -1 for no user or no output pointer, before the code is looked at.
  if (!user || !lParam) return -1;
  switch (code) {
    case DESKTOP_USER_NAME:
      // The raw request fills in no name but still answers 0.
      if (!raw) *reinterpret_cast<CString*>(lParam) = user->GetName();
      return 0;
    case DESKTOP_USER_ID:
      *reinterpret_cast<DWORD*>(lParam) = user->GetUserId();
      return 0;
    case DESKTOP_USER_PASSWORD:
      // No password gives -1. Otherwise exactly kPasswordBlockSize bytes are copied, so lParam
      // must point at a block at least that large.
      if (!user->HasPassword()) return -1;
      std::memcpy(reinterpret_cast<BYTE*>(lParam), user->GetPassword(), CUser::kPasswordBlockSize);
      return 0;
    case DESKTOP_USER_OBJECT:
      *reinterpret_cast<CUser**>(lParam) = user;
      return 0;
    default:
      return -1;
  }
}

LRESULT CHostMessageHandler::OnBusy(WPARAM step, LPARAM counter) {
  // Any counter value other than DESKTOP_BUSY_MODAL selects the edit counter.
  UINT& count = counter == DESKTOP_BUSY_MODAL ? m_modalCount : m_editCount;
  LRESULT result = 0;
  // Entering at the UINT maximum, leaving at zero, or any other step changes nothing and answers
  // -1.
  if (step == DESKTOP_BUSY_ENTER && count != 0xFFFFFFFF)
    ++count;
  else if (step == DESKTOP_BUSY_LEAVE && count != 0)
    --count;
  else
    result = -1;
  // Only a successful leave that brings both counters to zero tells the shell: with modal 1 and
  // edit 0, leaving modal does so.
  if (result == 0 && step == DESKTOP_BUSY_LEAVE && m_modalCount == 0 && m_editCount == 0)
    m_shell.BusyCountersFell();
  return result;
}

LRESULT CHostMessageHandler::OnActivateComponent(WPARAM view) {
  CComponentManager* components = m_shell.GetComponentManager();
  CComponent* component = components ? components->FindByView(reinterpret_cast<CWnd*>(view)) : nullptr;
  // A view that belongs to no component answers FALSE.
  return component ? m_shell.ActivateComponent(component) : FALSE;
}

LRESULT CHostMessageHandler::OnCommandLine(WPARAM atom) {
  // The extra char holds the terminator, and the zeroed buffer reads as empty when the atom gives
  // no name.
  char text[DESKTOP_COMMAND_LINE_MAX + 1] = {};
  ::GlobalGetAtomName(static_cast<ATOM>(atom), text, sizeof text);
  // The sender (often another process) is released before any work is done. While a
  // synchronisation holds the desktop the item is refused, and the sender says so; otherwise the
  // shell takes it, or keeps it while its window is disabled by a dialog or a task of its own.
  const LRESULT reply = text[0] && m_shell.IsHeldBySync() ? CInstanceMarker::kRefusedForSync : 0;
  ::ReplyMessage(reply);
  // An empty text is answered with 0, but nothing is passed on to the shell.
  if (text[0] && reply == 0) m_shell.CommandLineArrived(text);
  return reply;
}

LRESULT CHostMessageHandler::CheckDataRequest(LPARAM userAtom) {
  // Checks run in order (open archive, then user, then modal window), and the first that applies
  // gives the code.
  if (m_shell.IsArchiveOpen()) return DESKTOP_REFUSED_ARCHIVE_OPEN;
  char name[512] = {};
  UINT length = userAtom ? ::GlobalGetAtomName(static_cast<ATOM>(userAtom), name, sizeof name) : 0;
  CUser* user = m_shell.GetCurrentUser();
  CString current = user ? user->GetName() : CString();
  // A missing atom, or a name that differs from the current user's apart from case, is refused.
  // With no current user, the empty name never matches a name that was read.
  if (length == 0 || current.CompareNoCase(name) != 0) return DESKTOP_REFUSED_NOT_CURRENT_USER;
  if (m_shell.IsModalWindowOpen()) return DESKTOP_REFUSED_MODAL_OPEN;
  return 0;
}

// The data requests of the alarm application and other programs. The reply says what happened:
// 1 when the save or reload succeeded, kWorkFailed when it failed, else the refusal code.
LRESULT CHostMessageHandler::OnComponentData(UINT message, WPARAM creator, LPARAM userAtom) {
  // Any nonzero refusal is returned unchanged.
  if (LRESULT refusal = CheckDataRequest(userAtom)) return refusal;
  CComponentManager* components = m_shell.GetComponentManager();
  BOOL done = FALSE;
  if (message == WM_DESKTOP_SAVE_ALL) {
    done = m_shell.SaveAll();
  } else if (message == WM_DESKTOP_RELOAD_ALL) {
    done = m_shell.ReloadAll();
  } else {
    CComponent* component =
        components ? components->FindByCreator(COMPONENT_KIND_MODULE, static_cast<DWORD>(creator)) : nullptr;
    // An unknown creator refuses only the single-component requests; the requests for all
    // components need no component.
    if (!component) return DESKTOP_REFUSED_NO_COMPONENT;
    if (message == WM_DESKTOP_SAVE_COMPONENT) {
      done = m_shell.SaveComponent(component);
    } else {
      done = m_shell.ReloadComponent(component);
      // The Date Book shows the addresses' and tasks' data too.
      if (done && (creator == DESKTOP_CREATOR_ADDRESS || creator == DESKTOP_CREATOR_TODO))
        if (CComponent* date = components->FindByCreator(COMPONENT_KIND_MODULE, DESKTOP_CREATOR_DATE))
          done = m_shell.ReloadComponent(date);
    }
  }
  // kWorkFailed covers any failed save or reload once the checks passed; a reload of the Date Book
  // after addresses or tasks counts too.
  return done ? 1 : kWorkFailed;
}
