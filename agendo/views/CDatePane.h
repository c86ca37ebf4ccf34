// The base of the Date Book view's four panes (day, week, month, year): a modeless child dialog of
// the view, made from the pane's own template, that fills the area above the view's tab strip.
// It holds the link to the owning view, the event category combo (control 1199), the private-record
// flags, the quick new event, and the pane interface through which the view and the grids drive
// whichever pane is current. Enter and Escape never close a pane; the pane deletes itself after its
// window is destroyed. UI thread only.
//
// A derived pane creates its dialog window in its own constructor (Create(templateId, parent)) and
// is made by the view through the pane factory of its view key (DatePaneFactory.h).
#pragma once

#include "agendo/data/DateViewServices.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "platform/mfc/MFC.h"

class CDateView;
class CDateDoc;
class CEventGrid;
class CDateTable;
class CDbCatMgr;

// Messages to a pane.
constexpr UINT WM_DATEPANE_SET_DATE = 0x1D69;           // wParam year (| 0x10000: the grid shows it already),
                                                        // lParam month << 16 | day
constexpr UINT WM_DATEPANE_REDRAW = 0x1D74;             // wParam 1
constexpr UINT WM_DATEPANE_SELECTION_CHANGED = 0x1D81;  // wParam: an event is selected
constexpr UINT WM_DATEPANE_PRIVACY = 0x2410;            // wParam (mask << 16) | hide

// Controls every pane template may hold.
constexpr UINT IDC_PANE_CATEGORY = 1199;
constexpr UINT IDC_PANE_WEEK_GRID = 6013;
constexpr UINT IDC_PANE_DAY_GRID = 6015;
constexpr UINT IDC_PANE_MONTH_GRID = 6031;

// Commands the view posts to its pane.
constexpr UINT ID_PANE_EDIT_EVENT = 6679;
constexpr UINT ID_PANE_GO_TO_DAY = 6701;
constexpr UINT ID_PANE_GO_TO_WEEK = 6686;
constexpr UINT ID_PANE_NEXT = 32929;
constexpr UINT ID_PANE_PREVIOUS = 32930;

// Help context of every pane.
constexpr DWORD kDatePaneHelpContext = 0x2140B;

// Strings of the pane base.
constexpr UINT IDS_PANE_NO_MEMORY = 6552;       // the new event could not be made
constexpr UINT IDS_PANE_NEW_EVENT = 32852;      // "New Event", the sheet's caption
constexpr UINT IDS_PANE_CATEGORY_TITLE = 6501;  // "Date", the category manager's title

class CDatePane : public CDialog, public IDatePane {
  DECLARE_DYNAMIC(CDatePane)

 public:
  CDatePane(UINT templateId, CWnd* parent, CDateView* view);
  ~CDatePane() override;

  // ---- The pane interface (in this order) ----------------------------------------------------------
  // Ends the in-place description edit of the pane's grid (commits the text, drops a new event left
  // empty, hides the edit).
  virtual void EndEdit() {}
  // Brings the pane in line with the view: with goToViewDate the pane shows the view's current date
  // through GoToDate (noUpdate handed on), otherwise its grid redraws from the table; reloadSideList
  // concerns the day pane only.
  virtual void Refresh(BOOL goToViewDate, BOOL reloadSideList, BOOL noUpdate) {
    (void)goToViewDate, (void)reloadSideList, (void)noUpdate;
  }
  // The pane's grid reloads and redraws its events.
  virtual void RefreshGrid() {}
  // Shows that day: the view's current date becomes its midnight (CDateView::SetCurrentDate) and
  // the grid and date picker move there; without noUpdate the pane window is updated at once.
  virtual void GoToDate(int year, int month, int day, int ignored, BOOL noUpdate) {
    (void)year, (void)month, (void)day, (void)ignored, (void)noUpdate;
  }
  // The day pane's side-list category combo.
  virtual void SyncSideListCategories() {}
  virtual void NewEventWithText(const CString& description) { CreateQuickEvent(description); }
  virtual void NewEventWithChar(char first) { CreateQuickEvent(CString(first, 1)); }
  // The pane's New Event command; the base makes a quick event with an empty description.
  virtual void NewEvent() { CreateQuickEvent(CString()); }
  // The first and last moment the pane shows; the base leaves both unchanged.
  virtual void GetDisplayedRange(__int64* start, __int64* end) { (void)start, (void)end; }
  // Moves the dialog focus to the pane's grid control.
  virtual void FocusGrid() {}
  virtual void ShowPrevious() {}  // command 32930
  virtual void ShowNext() {}      // command 32929
  virtual int GetSavedSlotHeight() { return 0; }
  // The combo's selection changed: runs the category manager for "Edit Categories...", then makes
  // the chosen category the view's. Derived panes call it from their combo handler and redraw.
  virtual void OnCategoryChanged();
  // m_bHidePrivate = low word, m_bMaskPrivate = high word. 0.
  virtual LRESULT SetPrivacy(WPARAM packed);

  // ---- What the view asks of a particular pane (the base answers for panes that have none) -------
  // The day pane keeps its side lists' selection before the view is deactivated.
  virtual void SaveSideListSelection() {}
  // The day pane switches its filter to the category (the go-to command's -3).
  virtual void SelectCategory(int id);
  // The month pane shows the month of that day; the others go to the day.
  virtual void GoToMonth(int year, int month, int day) { GoToDate(year, month, day, 0, FALSE); }
  // The day pane's side-list selection ("PaneSelection"; 0 the address list); 0 for other panes.
  virtual int GetPaneSelection() const { return 0; }

  // ---- Shared operations ---------------------------------------------------------------------------
  // Hands the document's category manager to the combo (mode 3).
  void AttachCategoryManager();
  // A new event with the host's alarm preset and the description, edited in the event sheet and
  // stored when accepted with a description or a note; the pane then shows its day.
  void CreateQuickEvent(const CString& description);
  // The same through the pane's day or week grid (null: CreateQuickEvent): the grid selects the new
  // event and scrolls it into view, after the pane went to its day when it lies outside the grid.
  void NewEventOnGrid(CEventGrid* grid, const CString& description);
  // Text typed on the pane's grid: the view's new event through the sheet (the pane's own without a view).
  void TypedOnGrid(const CString& text);

  CDateView* GetView() const { return m_pView; }
  CDateDoc* GetDocument() const;
  CDbCatMgr* GetCategoryManager() const;

  // IDatePane (the grids of the pane)
  BOOL GetCurrentCategory(int* id) const override;
  BOOL IsMaskPrivate() const override { return m_bMaskPrivate; }
  DWORD NewEventThroughSheet(const CString& description, __int64* shown) override;
  CDateTable* GetDateTable() const override;
  void RefreshCategories(int id) override;

  BOOL m_bHidePrivate = FALSE;
  BOOL m_bMaskPrivate = FALSE;
  CCategoryCombo m_comboCategory;
  CDateView* m_pView;
  BOOL m_bLayoutStale = FALSE;

 protected:
  // A date posted while an event sheet is open waits until the last sheet closed: moving the grid
  // would free the event object the sheet edits.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}
  void BeginModalState() override { EnableWindow(FALSE); }
  void EndModalState() override { EnableWindow(TRUE); }
  // Moves the focus from the grid `gridId` to the next (or previous) control in tab order.
  void TabPastGrid(UINT gridId, BOOL previous);
  // Posts WM_DATEPANE_SET_DATE for that day to the pane itself.
  void PostDate(int year, int month, int day);
  // Paints the category combo's label at the pane's top left, in the font selected into dc.
  static void PaintCategoryLabel(CDC& dc, const CString& label);

  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSysColorChange();
  afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrivacy(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The view's current date becomes the day of `shown` and the pane goes there.
  void ShowNewEventDay(__int64 shown);
  // The view's current category, or -3 without a view.
  int viewCategory() const;
  void setViewCategory(int id);
  void postHeldDate();

  BOOL m_bDateHeld = FALSE;
  WPARAM m_heldDateW = 0;
  LPARAM m_heldDateL = 0;
};
