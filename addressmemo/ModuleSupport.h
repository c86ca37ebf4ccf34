// What the Address Book and Memo Pad modules share: their place in the resource chain, the
// desktop's privacy setting, the category choice of a record, and the component bar's images.
// Each module library compiles its own copy, so each has its own resource module. UI thread only.
#pragma once

#include <span>

#include "addressmemo/ModuleResource.h"
#include "outside/tabula50/Tabula50.h"
#include "platform/mfc/MFC.h"

class CCategoryCombo;
class CUndoDeleteInfo;

class CTuvoDesktopOptions;

namespace skarn::modules {

// What a module view writes for DESKTOP_HINT_WHICH_APPLICATION (the int at the hint's object), in
// the series of the Date Book (4) and the To Do list (8).
constexpr int kAddressApplication = 1;
constexpr int kMemoApplication = 2;

// The desktop's File > Page Setup, greyed out with Print where a module prints nothing.
constexpr UINT kFilePageSetupCommand = 0xE106;

// How private records are shown.
struct Privacy {
  BOOL hide = FALSE;  // left out of the lists
  BOOL mask = FALSE;  // listed, their contents masked
};
// The desktop's option set, asked of the main window (WM_DESKTOP_GET_OPTIONS); null without one.
CTuvoDesktopOptions* HostOptions();
// The desktop's setting, from its option set; all shown without one.
Privacy HostPrivacy();
// The edit control of the view that has the focus; null when the focus is elsewhere. Edit > Delete
// and Edit > Undo (the Delete key and Ctrl+Z) work in it, not on the records, while it has it.
HWND FocusedEdit(const CWnd& view);
// Edit > Delete, Edit > Undo or Edit > Select All in the focused edit control: TRUE when there was
// one to take it.
BOOL DeleteInFocusedEdit(const CWnd& view);
BOOL SelectAllInFocusedEdit(const CWnd& view);
BOOL UndoInFocusedEdit(const CWnd& view);
BOOL CanUndoInFocusedEdit(const CWnd& view);
// Brings back the records of the last delete and shows the category they went from in `filter`
// (all categories when it is gone). False when there was nothing to bring back; `restored` is the
// id of the last record brought back.
BOOL RestoreLastDelete(CUndoDeleteInfo* undo, CCategoryCombo& filter, DWORD& restored);
// Before the selected record is deleted: while the desktop's "Confirm before deleting records" is
// on (or the desktop cannot be asked), the delete question of the module's strings (in the plural
// for `several` records), whose archive check starts as the desktop's archive setting (and stays off
// while an archive is shown). FALSE when the person cancelled; else `archive` says whether the
// records are archived as they go.
BOOL ConfirmDelete(CWnd* parent, BOOL archiveShown, BOOL& archive, BOOL several = FALSE);
// The setting WM_MODULE_PRIVACY_CHANGED carries in its wParam.
Privacy PrivacyFromMessage(WPARAM wParam);

// A record's category: its first category id, 0 ("Unfiled") when it has none.
int RecordCategory(CDbRecord& record);
// Makes `id` the record's only category (none for "Unfiled").
void SetRecordCategory(CDbRecord& record, int id);
// Fills a drop-down list with the table's categories ("Unfiled" first), each entry's data its id,
// and selects `selected` (the first entry when it is not there).
void FillCategoryChoices(CComboBox& combo, CDbCatMgr* categories, int selected);
int ChosenCategory(const CComboBox& combo);

// Find across modules in a module's table: from table position `position` on, the first record
// that is shown (not deleted or archived; a private one only while private records are shown)
// and holds the text in one of its string fields `fields`. Its position, with the record read
// into `record`; -1 when there is none.
LONG FindRecordWithText(CDbTable& table, CDbRecord& record, LONG position, const char* text, BOOL matchCase,
                        BOOL wholeWord, std::span<const int> fields, int privateField,
                        const Privacy& privacy);
// The record at a table position, read into `record`, when it is shown (as above).
BOOL ReadShownRecord(CDbTable& table, CDbRecord& record, LONG position, int privateField,
                     const Privacy& privacy);

// One of the component bar's pictures (`which` 0-3: selected large, selected small, unselected
// large, unselected small), the bitmaps from `firstBitmapId` on in the library's resources.
BOOL LoadBarPicture(int which, UINT firstBitmapId, CBitmap* out);

}  // namespace skarn::modules
