// The document's File and Edit commands: import, export, the one-event vCalendar export, mailing
// the selected event and reverting to the stored table.
#include <memory>

#include "agendo/data/CDateEvent.h"
#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/module/DateDocServices.h"
#include "agendo/views/CDateView.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/DisplayFunctions.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/Profile.h"
#include "outside/xport50/CExpFileDlg.h"
#include "outside/xport50/CFileTypeArray.h"
#include "outside/xport50/CImpFileDlg.h"
#include "outside/xport50/CImportProgress.h"
#include "outside/xport50/Xport50Resource.h"
#include "sharekit/CDesktopBusy.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"

namespace {

// Null when the document has no first view or that view is not a CDateView.
CDateView* dateViewOf(CDateDoc* doc) {
  return dynamic_cast<CDateView*>(doc->GetFirstView());
}

// Null when there is no main window or the desktop leaves the pointer unset.
const CTuvoDesktopOptions* hostOptions() {
  CTuvoDesktopOptions* options = nullptr;
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_DESKTOP_GET_OPTIONS, 0, reinterpret_cast<LPARAM>(&options));
  return options;
}

BOOL showingPrivate() {
  const CTuvoDesktopOptions* options = hostOptions();
  // Without the desktop's options, private records count as shown.
  return !options || options->IsShowingPrivate();
}

// A question asked while the desktop counts a modal dialog open.
int askBusy(const CString& text, UINT type) {
  // The busy marker lives for exactly as long as the message box is open.
  CDesktopBusy busy;
  return AfxMessageBox(text, type);
}

CString resourceString(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

// The typed text is committed before the record is handed out, so an export or mail carries what
// the user sees in the grid.
CDateRecord* CDateDoc::selectedRecordForExport() {
  CDateView* view = dateViewOf(this);
  CDateEvent* event = view ? view->GetSelectedEvent() : nullptr;
  if (!event || !event->GetRecord()) return nullptr;
  event->CommitEditText();
  return event->GetRecord();
}

void CDateDoc::OnFileImport() {
  if (!m_pDateTable) return;
  CFileTypeArray types(eXportDateBook);
  types.SetArray(TUIGetProfileString("Core", "Path", ""), "TVD", 1);
  const CString filter = types.GetFilter();
  // Each failed or unusable choice opens the dialog again; only Cancel, a calendar import or a
  // finished archive import leave the loop.
  for (;;) {
    CImpFileDlg dialog(filter, AfxGetMainWnd(), IDS_XPORT_IMPORT_TITLE);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    if (path.IsEmpty()) continue;
    CWaitCursor wait;
    CImportProgress progress(AfxGetMainWnd());
    const int dot = path.ReverseFind('.');
    // The type comes from the file's extension, unless the extension is unknown or the user picked
    // a filter other than the first. For example, "x.vcs" with filter 1 uses the extension's type,
    // while any file with filter 3 uses type index 2.
    int index = dot >= 0 ? types.GetFileType(path.Mid(dot + 1)) : -1;
    if (index < 0 || dialog.GetFilterIndex() != 1) index = dialog.GetFilterIndex() - 1;
    const CFileType* type = types.GetAt(index);
    if (!type) continue;
    if (type->GetKind() == eFileTypeVCalendar) {
      // The calendar import reports what it refused in a message box of its own.
      progress.Close();
      ImportVCalendar(path, false);
      return;
    }
    if (type->GetKind() != eFileTypeDateArchive) continue;
    // The archive is read into a copy of the table, so a failed read leaves the Date Book
    // unchanged. The copy's growth over `before` is the number of events imported.
    auto imported = std::make_unique<CDateTable>(*m_pDateTable);
    const int before = imported->GetRecordCount();
    if (!ImportArchive(path, m_pDateTable.get(), imported.get())) continue;
    VerifyTable(imported.get());
    // The views merge the copy's records into the shown table through this hint.
    UpdateAllViews(nullptr, DATE_HINT_MERGE_TABLE, reinterpret_cast<CObject*>(imported.get()));
    if (imported->GetRecordCount() > before) showFirstImportedDay(*imported);
    progress.Close();
    CString count;
    count.Format("%d", imported->GetRecordCount() - before);
    CString message;
    AfxFormatString1(message, IDS_XPORT_DATE_IMPORTED, count);
    AfxMessageBox(message, MB_ICONINFORMATION);
    return;
  }
}

void CDateDoc::OnFileExport() {
  if (!m_pDateTable) return;
  // What was typed into the selected event is stored with the others; the grid keeps it selected,
  // for Enter to open after the export.
  if (CDateView* view = dateViewOf(this))
    if (CDateEvent* event = view->GetSelectedEvent()) event->CommitEditText();
  // Decided once, before the loop, so every retry exports the same set of records.
  const BOOL withPrivate = showingPrivate();
  if (!withPrivate) {
    CWnd* main = AfxGetMainWnd();
    CDesktopBusy busy(main);
    CDialog notice(IDD_XPORT_EXPORT_PRIVATE_NOTICE, main);
    if (notice.DoModal() != IDOK) return;
  }
  CFileTypeArray types(eXportDateBook);
  types.SetArray("", "", 0);
  const CString filter = types.GetFilter();
  CDateView* view = dateViewOf(this);
  for (;;) {
    CExpFileDlg dialog(IDS_XPORT_EXPORT_TITLE, filter, AfxGetMainWnd(), 1, 1);
    if (dialog.DoModal() != IDOK) return;
    // When the view masks private records, a password is asked after each accepted dialog, but
    // only if any private record exists.
    if (view && view->m_bMaskPrivate && HasPrivateRecords() && !PromptForPassword(view, 2)) return;
    CWaitCursor wait;
    const CFileType* type = types.GetAt(dialog.GetFilterIndex() - 1);
    // Only the archive type is written here; any other choice reopens the dialog.
    if (!type || type->GetKind() != eFileTypeDateArchive) continue;
    auto copy = std::make_unique<CDateTable>(*m_pDateTable);
    if (copy->CopyRecords(m_pDateTable.get(), withPrivate, FALSE) != 0) continue;
    // A failed save reopens the dialog so another path can be chosen.
    if (SaveTable(copy.get(), dialog.GetPathName(), FALSE, TRUE) == 0) {
      AfxMessageBox(resourceString(IDS_XPORT_EXPORT_COMPLETE), MB_ICONINFORMATION);
      return;
    }
  }
}

void CDateDoc::OnFileVCalExport() {
  CDateRecord* record = selectedRecordForExport();
  if (!record) return;
  const BOOL isPrivate = record->IsTrue(eDatePrivate);
  // A private event is refused here, before any dialog, while the desktop hides private records.
  if (isPrivate && !showingPrivate()) {
    DisplayError(LoadModuleString(IDS_VCAL_EXPORT_PRIVATE), "OnFileVCalExport\n%s\n%d.", "datedoc", __LINE__);
    return;
  }
  CExpFileDlg dialog("vcs", IDS_VCAL_FILTER, AfxGetMainWnd(), CExpFileDlg::eRangeOne, CExpFileDlg::eRangeOne);
  if (dialog.DoModal() != IDOK) return;
  CDateView* view = dateViewOf(this);
  if (view && view->m_bMaskPrivate && isPrivate && !PromptForPassword(view, 2)) return;
  // The event's typed text was stored when it was taken for the export; the grid keeps it selected.
  const int result = WriteVCalendar(dialog.GetPathName(), record);
  AfxMessageBox(resourceString(result == 0 ? IDS_XPORT_EXPORT_COMPLETE : IDS_XPORT_EXPORT_ERROR),
                MB_ICONINFORMATION);
}

void CDateDoc::OnMailToCommand() {
  CDateRecord* record = selectedRecordForExport();
  if (!record) return;
  const BOOL isPrivate = record->IsTrue(eDatePrivate);
  CDateView* view = dateViewOf(this);
  // Here the password is asked before the desktop's private setting is checked.
  if (view && view->m_bMaskPrivate && isPrivate && !PromptForPassword(view, 2)) return;
  if (isPrivate && !showingPrivate()) {
    DisplayError(LoadModuleString(IDS_MAIL_PRIVATE), "OnMailToCommand\n%s\n%d.", "datedoc", __LINE__);
    return;
  }
  MailRecord(record);
}

void CDateDoc::OnFileRevert() {
  CString question;
  AfxFormatString1(question, IDS_XPORT_REVERT_QUESTION, GetTitle());
  // Cancel leaves the table and any unsaved edits as they are.
  if (askBusy(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  UpdateAllViews(nullptr, DATE_HINT_COMMIT_EDITS);
  // The view loads anew below.
  DeleteContents();
  CWnd* main = AfxGetMainWnd();
  // The main window is disabled while the file is read again. Afterwards it gets back its earlier
  // enabled state, rather than being enabled outright.
  const BOOL wasEnabled = main && main->IsWindowEnabled();
  if (main) main->EnableWindow(FALSE);
  // While an archive is shown, the archive file is the one read again. The result is not checked
  // here; RelinkAlarms itself skips a failed open or an archive.
  OpenDataFile(IsArchive() ? m_strArchivePath : m_strDataFilePath);
  RelinkAlarms();
  // WM_INITIALUPDATE makes the view load the newly opened table.
  if (CView* view = GetFirstView(); view && view->GetSafeHwnd()) view->SendMessage(WM_INITIALUPDATE);
  if (main) main->EnableWindow(wasEnabled);
}
