/*
 * Connects the Address Book and Memo Pad modules to the desktop through three channels. The first
 * is the library's own resource module, created on first use and joined to the resource chain by a
 * namespace-scope hook at load. The second is the desktop's option set, fetched by a synchronous
 * message to the main window. The third is the Win32 edit control that has the focus inside a
 * view. Privacy, delete confirmation and archive defaults all start from HostOptions, so each
 * falls back to its default when no option set answers. The record helpers open a fresh
 * CDbIterator on each call and keep no state between calls.
 */
#include "addressmemo/ModuleSupport.h"

#include <memory>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CPurgeDlg.h"
#include "outside/tuvoui/CUndoDeleteInfo.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/mfc/ExtensionLibraryStartup.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"

namespace skarn::modules {

namespace {

// A function-local static is built on its first call, so it already exists when the
// namespace-scope g_loaderHook's initializer asks for it.
afx::ExtensionLibraryStartup& library() {
  static afx::ExtensionLibraryStartup startup(afx::ownResourcesOnly());
  return startup;
}

// Joins the resource chain when the library is loaded and leaves it when it is unloaded.
const afx::ExtensionLibraryHook g_loaderHook(library());

}  // namespace

// LoadBarPicture loads from this module, so the bitmaps come from this library and not from the
// host.
HINSTANCE ResourceModule() {
  return library().resourceModule();
}

CString LoadModuleString(UINT id) {
  return library().loadString(id);
}

// SendMessage returns only after the main window's handler has run, so the pointer is filled by
// then. It stays null when there is no main window, when that window has no HWND, or when the
// handler leaves it alone.
CTuvoDesktopOptions* HostOptions() {
  CWnd* main = AfxGetMainWnd();
  CTuvoDesktopOptions* options = nullptr;
  if (main && main->GetSafeHwnd())
    main->SendMessage(WM_DESKTOP_GET_OPTIONS, 0, reinterpret_cast<LPARAM>(&options));
  return options;
}

Privacy HostPrivacy() {
  CTuvoDesktopOptions* options = HostOptions();
  // The empty Privacy is both flags FALSE, meaning every record is shown. That is the result
  // without options and whenever private records are shown.
  if (!options || options->IsShowingPrivate()) return {};
  // Masking takes precedence over hiding. Not showing but masking gives {FALSE, TRUE}; not showing
  // and not masking gives {TRUE, FALSE}.
  return options->IsMaskingPrivate() ? Privacy{FALSE, TRUE} : Privacy{TRUE, FALSE};
}

HWND FocusedEdit(const CWnd& view) {
  HWND focus = ::GetFocus();
  // IsChild takes descendants, so a focused control nested anywhere inside the view counts, while
  // focus in another view or in the frame gives null.
  if (!focus || !view.GetSafeHwnd() || !::IsChild(view.GetSafeHwnd(), focus)) return nullptr;
  char kind[16] = {};
  ::GetClassName(focus, kind, sizeof kind);
  // The comparison ignores case, so "EDIT" matches. A longer class name such as a rich edit's does
  // not match, even after GetClassName truncates it to the 15 characters the buffer holds.
  return _stricmp(kind, "Edit") == 0 ? focus : nullptr;
}

BOOL DeleteInFocusedEdit(const CWnd& view) {
  HWND edit = FocusedEdit(view);
  if (!edit) return FALSE;
  // As the key would have done there: the selection, or the character after the caret.
  ::SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
  return TRUE;
}

// EM_SETSEL with 0 and -1 selects the whole text of the focused edit.
BOOL SelectAllInFocusedEdit(const CWnd& view) {
  HWND edit = FocusedEdit(view);
  if (!edit) return FALSE;
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  return TRUE;
}

BOOL CanUndoInFocusedEdit(const CWnd& view) {
  HWND edit = FocusedEdit(view);
  return edit && ::SendMessage(edit, EM_CANUNDO, 0, 0) != 0;
}

BOOL RestoreLastDelete(CUndoDeleteInfo* undo, CCategoryCombo& filter, DWORD& restored) {
  if (!undo || undo->IsEmpty()) return FALSE;
  // The category is read before the loop because restoring empties the undo store.
  const int category = undo->GetCategoryID();
  restored = 0;
  while (!undo->IsEmpty()) {
    // Each restored record is owned here and freed at the end of the iteration. `restored` ends as
    // the id of the last non-null record, or 0 if none came back.
    std::unique_ptr<CDbRecord> record(undo->Restore());
    if (record) restored = record->GetRecordID();
  }
  // -1 means no category was noted. The filter changes only when it shows a different category,
  // and falls back to all categories when SetCurCatID reports failure with a negative result.
  if (category != -1 && category != filter.GetCurCatID() && filter.SetCurCatID(category) < 0)
    filter.SetCurCatID(CCategoryCombo::kAll);
  return TRUE;
}

BOOL UndoInFocusedEdit(const CWnd& view) {
  // The undo is sent only after EM_CANUNDO reported something to undo in the same edit.
  if (!CanUndoInFocusedEdit(view)) return FALSE;
  ::SendMessage(FocusedEdit(view), EM_UNDO, 0, 0);
  return TRUE;
}

BOOL ConfirmDelete(CWnd* parent, BOOL archiveShown, BOOL& archive, BOOL several) {
  const CTuvoDesktopOptions* options = HostOptions();
  // Without options, `archive` starts FALSE but the question is still asked, because the early
  // return needs options with confirmation turned off.
  archive = options && options->IsAutoArchive() && !archiveShown;
  if (options && !options->IsConfirmOnDelete()) return TRUE;
  CPurgeDlg question(
      LoadModuleString(IDS_MODULE_DELETE_TITLE),
      LoadModuleString(several ? IDS_MODULE_DELETE_SEVERAL_QUESTION : IDS_MODULE_DELETE_QUESTION),
      LoadModuleString(several ? IDS_MODULE_DELETE_SEVERAL_ARCHIVE : IDS_MODULE_DELETE_ARCHIVE), archive,
      archiveShown, parent);
  // On cancel, `archive` keeps its preset value.
  if (question.DoModal() != IDOK) return FALSE;
  // The person's check is forced off while an archive is shown.
  archive = question.m_bArchive && !archiveShown;
  return TRUE;
}

Privacy PrivacyFromMessage(WPARAM wParam) {
  switch (wParam) {
    case MODULE_PRIVACY_HIDE:
      return {TRUE, FALSE};
    case MODULE_PRIVACY_MASK:
      return {FALSE, TRUE};
    default:
      // MODULE_PRIVACY_SHOW and any unknown value give every record shown.
      return {};
  }
}

int RecordCategory(CDbRecord& record) {
  const auto& ids = record.GetCatMemberField().ids();
  // Zero entries are skipped: ids {0, 5, 7} give 5.
  for (int id : ids)
    if (id != 0) return id;
  return 0;
}

void SetRecordCategory(CDbRecord& record, int id) {
  CDbCatMemberField field;
  // With id 0 the field stays empty, so RecordCategory reads 0 back.
  if (id != 0) field.Add(id);
  record.SetCatMemberField(field);
}

void FillCategoryChoices(CComboBox& combo, CDbCatMgr* categories, int selected) {
  combo.ResetContent();
  if (!categories) return;
  // Starting at index 0 selects the first entry when `selected` is absent. On an empty manager,
  // SetCurSel(0) finds no entry, so nothing is selected.
  int chosen = 0;
  for (CDbCategory* c = categories->GetFirst(); c; c = categories->GetNext()) {
    int index = combo.AddString(c->GetName());
    // The data is set at the index AddString returned, so each entry keeps its own id even if the
    // combo sorts.
    combo.SetItemData(index, static_cast<DWORD_PTR>(c->GetID()));
    if (c->GetID() == selected) chosen = index;
  }
  combo.SetCurSel(chosen);
}

int ChosenCategory(const CComboBox& combo) {
  int index = combo.GetCurSel();
  // No selection reads as 0, which is "Unfiled".
  return index < 0 ? 0 : static_cast<int>(combo.GetItemData(index));
}

BOOL ReadShownRecord(CDbTable& table, CDbRecord& record, LONG position, int privateField,
                     const Privacy& privacy) {
  CDbIterator records(&table);
  // A nonzero return from GetAt means the read failed. IsRecordValid then rejects records that are
  // not live.
  if (records.GetAt(record, position) != 0 || !IsRecordValid(&record)) return FALSE;
  return !(record.IsTrue(privateField) && (privacy.hide || privacy.mask));
}

LONG FindRecordWithText(CDbTable& table, CDbRecord& record, LONG position, const char* text, BOOL matchCase,
                        BOOL wholeWord, std::span<const int> fields, int privateField,
                        const Privacy& privacy) {
  // A null or empty text returns -1 without reading any record. So does a start position at or
  // past the record count.
  if (!text || !*text) return -1;
  const LONG count = table.GetRecordCount();
  for (; position < count; ++position) {
    if (!ReadShownRecord(table, record, position, privateField, privacy)) continue;
    for (int field : fields) {
      CString value;
      // Empty field values are skipped, and any non-negative result from CompareStrings counts as
      // a match.
      if (record.GetField(field, value) == 0 && !value.IsEmpty() &&
          CompareStrings(text, value, matchCase, wholeWord, 0) >= 0)
        return position;
    }
  }
  return -1;
}

BOOL LoadBarPicture(int which, UINT firstBitmapId, CBitmap* out) {
  if (which < 0 || which > 3 || !out) return FALSE;
  // The picture is the bitmap `which` ids after the first: first id 300 and `which` 2 load 302.
  // `out` takes ownership only when the load succeeded.
  HBITMAP picture = ::LoadBitmap(ResourceModule(), MAKEINTRESOURCE(firstBitmapId + which));
  return picture ? out->Attach(picture) : FALSE;
}

}  // namespace skarn::modules
