// The Date Book's one view: a tab strip at the bottom (Day, Week, Month, Year) and exactly one pane
// above it. It keeps the state that outlives a pane switch (current date, event category, the day
// pane's side-list categories, privacy flags, view key), saves part of it in "UiPrefs.dat", serves
// the module's commands and menus, purges and merges events, runs the module's Find dialog, answers
// the desktop's find across modules and shows the event a go-to command names. UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "agendo/data/OccurrenceExpansion.h"
#include "agendo/dialogs/DatePrintJob.h"
#include "agendo/views/CDatePane.h"
#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/CTuvoUITabCtrl.h"
#include "outside/tuvoutility/CTimeTz.h"

class CDateDoc;
class CDateEvent;
class CDateFindDlg;
class CTuvoDesktopOptions;

// View keys (tab index = key - 100).
constexpr int kDateViewNone = -1;
constexpr int kDateViewDay = 100;
constexpr int kDateViewWeek = 101;
constexpr int kDateViewMonth = 102;
constexpr int kDateViewYear = 103;

// Messages of the view.
constexpr UINT WM_DATEVIEW_SHOW_PANE = WM_TUVOTAB_SELECT;  // 0x784, wParam tab index
constexpr UINT WM_DATEVIEW_GO_TODAY = 0x1D65;
constexpr UINT WM_DATEVIEW_SELECT_VIEW = 0x1D82;  // wParam view key
// Posted to itself after a reload, behind the pane's own refresh: the event kept is selected again.
constexpr UINT WM_DATEVIEW_SELECT_KEPT = 0x1D83;

// Controls and resources of the view.
constexpr UINT IDC_DATE_VIEW_TABS = 6014;
constexpr UINT COMPVIEW_TIMER_DATE = 7;

// Commands of the desktop's Edit menu the view serves.
constexpr UINT ID_EDIT_FIND = 57636, ID_EDIT_UNDO = 57643, ID_EDIT_CUT = 57635, ID_EDIT_COPY = 57634,
               ID_EDIT_PASTE = 57637, ID_EDIT_SELECT_ALL = 32901;

// Update hints the view answers (besides those of CDateDoc.h and HostMessages.h).
constexpr LPARAM DATE_HINT_QUERY_CATEGORY = 105;

class CDateView : public CTuvoUICompView {
  DECLARE_DYNCREATE(CDateView)

 public:
  CDateView();
  ~CDateView() override;

  CDateDoc* GetDocument() const;
  CDateTable* GetDateTable() const;

  // ---- Operations for the panes and grids ---------------------------------------------------------
  void SetCurrentDate(__int64 time) { m_date = CTimeTz(time); }
  __int64 GetCurrentDate() const { return m_date.GetTime(); }
  // The current pane's GoToDate with the local date of the time.
  void GoToDate(__int64 time);
  void SwitchView(int viewKey);
  // Selects the tab of the view key (100..103), which shows its pane.
  void SelectViewTab(int viewKey);
  CDateEvent* GetSelectedEvent() const;
  CDbRecord* GetSelectedRecord() const;
  // The shared fonts: 0 the small font, 1 and 3 the UI face 8 pixels high, 2 and 4 the same bold.
  static HFONT GetViewFont(int kind);
  // Posts the current date (0x1D69) and a redraw (0x1D74, 1) to the pane.
  void RefreshPaneDate();
  // A character typed on the day or week grid: a new event through the event sheet.
  void OnTypedChar(UINT ch, UINT repeat, UINT flags);
  // The same for typed text (a character of several bytes, a finished composition); panes hand
  // their grids' m_onTypedText here.
  void OnTypedText(const CString& text);
  void ShowPane(int tabIndex);
  CDatePane* GetPane() const { return m_pPane; }
  // While the activation makes its pane, whose refresh right after fills the side list again (and
  // keeps the day and the calendar marks the set-up loaded).
  BOOL SideListFillFollows() const { return m_bSideListFillFollows; }
  int GetViewKey() const { return m_nViewKey; }

  // ---- "UiPrefs.dat" -------------------------------------------------------------------------------
  void SaveUiPrefs();
  void LoadUiPrefs();
  // The file's path in the user's Date Book folder; empty without a frame or a folder.
  CString UiPrefsPath() const;

  // ---- Commands with logic of their own ------------------------------------------------------------
  BOOL MergeMenus(BOOL activate);
  void OnEditCategories();
  void OnPurgeEvents();
  // Appends the source's records that are neither deleted nor archived (hint 102). `step`, when
  // given, is told the records done and their total while they are made ready; when it answers
  // false the merge stops with the Date Book unchanged (false).
  bool MergeTable(CDateTable* source, const std::function<bool(int done, int total)>& step = {});
  // The purge of events older than the age (index 0..3 of 1, 2, 3 weeks, 1 month) at `now`;
  // archive: set the archive bit instead of marking them deleted.
  void PurgeEvents(int ageIndex, BOOL archive, __int64 now);

  // ---- Find and go-to ------------------------------------------------------------------------------
  void OnEditFind();
  LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
  int FindNext(BOOL matchCase, BOOL wholeWord, BOOL fromStart);
  void ResetFind() override;
  BOOL FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL wholeWord) override;
  BOOL GoToFindItem() override;
  void ShowRecordAt(CDateRecord* record, __int64 time);
  BOOL NextOccurrenceFromFindStart(CDateRecord* record, __int64* time);
  void OnDateCommand(const char* commandLine);
  static BOOL ExtractDateCommand(const char* commandLine, CString* out);
  // The go-to command's values; FALSE when the text is not a go-to command.
  static BOOL ParseDateCommand(const char* commandLine, LONG* start, LONG* end, CString* description);
  void GoToEvent(LONG start, LONG end, const CString& description);
  // The go-to walk's callback (context: the search); the first matching occurrence is shown.
  static void FindMatchingOccurrence(CDateRecord* record, OccurrenceTimes* times, void* context);

  void SystemParametersChanged() override;

  // ---- Printing: the view base's print loop asks these of the view's print job ----------------------
  void CustomizePrintDialog(PRINTDLG& pd) override;
  BOOL CollectPrintRecords() override;
  BOOL TwoColumnPrintFormat() override { return m_printJob.TwoColumns(); }
  CRecordPrintItem* GetRecordPrintItem(int n) override { return m_printJob.RecordItem(*this, n); }
  CPageHeader* GetPageHeader() override { return m_printJob.PageHeader(*this); }
  CPageFooter* GetPageFooter(int page) override;
  CString GetPrintRangeLabelForRec(int n, int brief) override {
    return m_printJob.RangeLabel(*this, n, brief);
  }
  void PrintRecords(CDC* pDC, CRect& body) override { m_printJob.PrintRecords(*this, pDC, body); }
  const CDatePrintJob& GetPrintJob() const { return m_printJob; }

  // ---- State ---------------------------------------------------------------------------------------
  BOOL m_bHidePrivate = FALSE;
  BOOL m_bMaskPrivate = FALSE;
  CTuvoUITabCtrl m_tabs;
  CDatePane* m_pPane = nullptr;
  CTimeTz m_date;
  CDateFindDlg* m_pFindDlg = nullptr;
  std::unique_ptr<CDateRecord> m_pFindRecord;
  std::unique_ptr<CDateIterator> m_pFindIter;
  CString m_strFind;
  int m_nViewKey = kDateViewNone;
  int m_nCategory = -3;
  int m_nAddrCategory = -3;
  int m_nTodoCategory = -3;
  int m_nFindCount = 0;
  BOOL m_bTabsPending = TRUE;
  CTimeTz m_findStart;
  BOOL m_bJustActivated = FALSE;
  BOOL m_bTimer = FALSE;
  BOOL m_bSideListFillFollows = FALSE;

  // Makes the system's zone the utility library's before the window exists.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnTimeChange();
  afx_msg LRESULT OnShowPane(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGoToday(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDocumentOpened(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSelectKeptEvent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrivacyChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetDocumentPath(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrefsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOptionsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnKeyboardPlace(WPARAM step, LPARAM control);
  afx_msg LRESULT OnFindReplaceMessage(WPARAM wParam, LPARAM lParam);

  // Commands (their table is in the message map).
  afx_msg void OnNewEvent();
  afx_msg void OnUpdateAlways(CCmdUI* cmdUI);
  afx_msg void OnEditUndo();
  afx_msg void OnUpdateEditUndo(CCmdUI* cmdUI);
  afx_msg void OnEditCut();
  afx_msg void OnEditCopy();
  afx_msg void OnUpdateEditCutCopy(CCmdUI* cmdUI);
  afx_msg void OnEditPaste();
  afx_msg void OnUpdateEditPaste(CCmdUI* cmdUI);
  afx_msg void OnEditDelete();
  afx_msg void OnEditDeleteNoConfirm();
  afx_msg void OnUpdateEditDelete(CCmdUI* cmdUI);
  afx_msg void OnEditSelectAll();
  afx_msg void OnUpdateEditSelectAll(CCmdUI* cmdUI);
  afx_msg void OnEditEvent(UINT id);
  afx_msg void OnUpdateSelectedEvent(CCmdUI* cmdUI);
  afx_msg void OnChangeCategory();
  afx_msg void OnPaneCommand(UINT id);
  afx_msg void OnSelectTab(UINT id);
  afx_msg void OnUpdateStatusDate(CCmdUI* cmdUI);
  afx_msg void OnEditCategoriesCommand();
  afx_msg void OnPurgeEventsCommand();
  afx_msg void OnUpdateFileExport(CCmdUI* cmdUI);
  afx_msg void OnUpdateExportEvent(CCmdUI* cmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void createTabs();
  void layOut(int cx, int cy);
  void rebuildFindCursor();
  // The control of the current pane that holds the selected event for this view key (6015 or
  // 6013), or null.
  CWnd* selectionGrid() const;
  BOOL isEventSheetOpen() const;
  // The To Do and address tables of the other modules' views, kept in the document.
  void requestOtherTables();
  // The grid reload a time change held back while an event sheet was open.
  void reloadHeldGrid();
  // The grid's selected event, taken when a synchronisation starts (its save ends the selection) and
  // when the table goes; when its file is read again, it is selected again (by its record and day)
  // once the view shows the reloaded table, with its text open for typing when it was.
  void keepSelectedEvent();
  void keepTypedEventOverSwitch();

  // The Delete command on the active grid (the in-place edit first).
  void deleteOnActiveGrid();
  // Moves the find cursor to the first or next record; FALSE when there is none.
  BOOL moveFindCursor(BOOL fromStart);
  BOOL findCursorIsCurrent() const;
  BOOL recordMatches(CDateRecord& record, const CString& text, BOOL matchCase, BOOL wholeWord);

  CDatePrintJob m_printJob;
  BOOL m_bReloadHeld = FALSE;
  DWORD m_dwKeptEvent = 0;  // the record of the event selected again after a reload, 0 for none
  __int64 m_keptEventStart = 0;
  BOOL m_bKeptEventEditing = FALSE;  // its text was open in the grid
  BOOL m_bKeptEditFocused = FALSE;   // that text had the keyboard: its text and selection
  HWND m_hKeyboardTaken = nullptr;   // the control the desktop took the keyboard from, until it gives it back
  CString m_strKeptEditText;
  DWORD m_keptEditSel[2] = {0, 0};
  uint64_t m_findGeneration = 0;       // the table's generation when the find cursor was built
  CDateTable* m_pFindTable = nullptr;  // only compared
};
