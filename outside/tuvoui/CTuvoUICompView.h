// The base of every module and extension view: a form view from a dialog template that holds its
// owning component, the first display, the find across modules, the go-to item, the merging of the
// module's menu items into the desktop's menus, the pane-state messages, timer 7 and the print
// framework.
//
// Find across modules. The desktop calls SetFindParameters, BeginGlobalFind and then
// GlobalFindNext until it answers FALSE; BeginGlobalFind runs the module's ResetFind and
// GlobalFindNext its FindNextForHost. Going to a hit is SetGotoItem(item, text): a view that is
// the frame's active view goes there at once (GoToFindItem); another view keeps the item until it
// is activated, and a module view calls GoToFindItem from its activation while one is set.
//
// Printing. OnFilePrint runs the class library's print loop: CustomizePrintDialog before the
// dialog, CollectPrintRecords after it (FALSE prints nothing), CreatePrintFonts when printing
// begins; each page is header (GetPageHeader), body (PrintRecords: the items of
// GetRecordPrintItem from the current position of the print index list, in one or two columns)
// and footer (GetPageFooter), until the list is printed.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "outside/tuvoui/CGlobalFindInfo.h"
#include "outside/tuvoui/CPageFooter.h"
#include "outside/tuvoui/CPageHeader.h"
#include "outside/tuvoui/CRecordPrintItem.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "platform/mfc/MFC.h"

// Pane-state messages a view sends to itself (wParam unused; lParam the state) and the questions
// that read the state back (lParam: LONG* answer, also the result). Non-zero: take over the other
// module's category and selection.
constexpr UINT WM_COMPVIEW_LIST_PANE_STATE = 0x83F1;
constexpr UINT WM_COMPVIEW_QUERY_LIST_PANE_STATE = 0x83F2;
constexpr UINT WM_COMPVIEW_CARD_PANE_STATE = 0x83F3;
constexpr UINT WM_COMPVIEW_QUERY_CARD_PANE_STATE = 0x83F4;
// The view's timer while it is active.
constexpr UINT_PTR COMPVIEW_TIMER_ID = 7;
// The commands of the Send To pop-up of the Edit menu.
constexpr UINT COMPVIEW_SENDTO_FIRST = 5824;
constexpr UINT COMPVIEW_SENDTO_LAST = 5863;

class CTuvoUICompView : public CFormView {
  DECLARE_DYNAMIC(CTuvoUICompView)

 public:
  ~CTuvoUICompView() override;

  CTuvoUICompDoc* GetCompDoc() const { return dynamic_cast<CTuvoUICompDoc*>(GetDocument()); }

  // ---- Component ---------------------------------------------------------------------------------
  // The first display of the data the component loaded; the default updates the view. TRUE.
  virtual BOOL InitialDisplay();
  CObject* m_pComponent = nullptr;  // the owning component, written by the shell

  // ---- Find across modules (the desktop's side) ---------------------------------------------------
  virtual void SetFindParameters(CString& text, int wholeWord, int matchCase);
  virtual void BeginGlobalFind();
  virtual BOOL GlobalFindNext(CGlobalFindInfo* hit, const char* text, int matchCase, int wholeWord);
  // The item to show (-1: none). The frame's active view shows it at once.
  void SetGotoItem(LONG item, const char* text);
  LONG GetGotoItem() const { return m_lGotoItem; }
  const CString& GetGotoText() const { return m_strGotoText; }

  // ---- Find across modules (the module's side) ----------------------------------------------------
  // Starts the module's search from the beginning; the default: find state -1, host index 0.
  virtual void ResetFind();
  // The next match into `hit` (item id and texts); FALSE when there is none. The default has none.
  virtual BOOL FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL wholeWord);
  // Shows the go-to item; the default only clears it. TRUE when an item was shown.
  virtual BOOL GoToFindItem();

  int m_nFindState = -1;      // -1 no search of the desktop in progress, 0 one runs
  LONG m_lHostFindIndex = 0;  // where the module's search for the desktop goes on
  CString m_strFindText;      // the parameters of the desktop's search
  int m_bFindWholeWord = 0;
  int m_bFindMatchCase = 0;

  // ---- System parameters --------------------------------------------------------------------------
  // Colours, fonts or the theme changed; the default repaints the view.
  virtual void SystemParametersChanged();

  // ---- Menus ---------------------------------------------------------------------------------------
  // Copies the items of `modulePopup` (pop-ups with their items) into `popup` at `pos`, after a
  // separator when `separator` is set. FALSE for a missing menu.
  BOOL InsertComponentMenuItems(CMenu* popup, int pos, CMenu* modulePopup, BOOL separator);
  // The same at the end of `popup`.
  BOOL AppendComponentMenuItems(CMenu* popup, CMenu* modulePopup, BOOL separator);
  // Removes `count` items at `pos` (-1: the last `count` items).
  BOOL RemoveComponentMenuItems(CMenu* popup, int pos, int count);
  // Removes the items of `popup` whose command ids are those of `modulePopup`'s items (pop-ups by
  // their text).
  BOOL RemoveComponentMenuItems(CMenu* popup, CMenu* modulePopup);
  // Removes the item at `pos` when it is a separator.
  BOOL RemoveComponentMenuSeparator(CMenu* popup, int pos);
  // Removes the Send To pop-up (commands 5824-5863) from `popup`; TRUE when there was one.
  BOOL RemoveSendToMenu(CMenu* popup);

  // The width a push button needs for the wider of two texts in its font.
  int GetButtonDimensionsAdjustedForText(CWnd* button, LPCTSTR text1, LPCTSTR text2);
  int GetButtonDimensionsAdjustedForText(CWnd* button, UINT textId1, UINT textId2);

  // ---- Pane state ---------------------------------------------------------------------------------
  LONG m_lListPaneState = 0;
  LONG m_lCardPaneState = 0;

  // ---- Print framework ----------------------------------------------------------------------------
  // OnFilePrint (the class library's, mapped to ID_FILE_PRINT, and to ID_FILE_PRINT_DIRECT for the
  // default printer without the dialog) runs the loop below.
  virtual void PrintRecords(CDC* pDC, CRect& body);
  // The seven print fonts: 1 title, 2 subtitle, 3 footer, 4 small, 5 group, 6 record, 7 record bold.
  virtual void CreatePrintFonts(CDC* pDC);
  virtual void CustomizePrintDialog(PRINTDLG& pd);
  // Fills m_printIndex; FALSE stops printing. The default prints nothing.
  virtual BOOL CollectPrintRecords();
  // TRUE: list pages in two columns.
  virtual BOOL TwoColumnPrintFormat();
  // The item of position `n` of the print index list (owned by the caller), or null.
  virtual CRecordPrintItem* GetRecordPrintItem(int n);
  virtual CPageHeader* GetPageHeader();
  virtual CPageFooter* GetPageFooter(int page);
  // The label of position `n` for the page header ("" by default); `brief` 1 asks for a short one.
  virtual CString GetPrintRangeLabelForRec(int n, int brief);

  CFont* GetPrintFont(int number) { return number >= 1 && number <= 7 ? &m_printFonts[number - 1] : nullptr; }

  std::vector<UINT> m_printIndex;      // what to print, in order
  int m_nPrintPos = 0;                 // the next position of m_printIndex to print
  CIntlTime m_printTime;               // when printing began
  CPrintInfo* m_pPrintInfo = nullptr;  // the job being prepared or printed
  // The page's range labels: first and last record, long and brief.
  CString m_strFirstLabel, m_strLastLabel, m_strFirstLabelBrief, m_strLastLabelBrief;
  // Items left out of the job because they did not fit on empty pages (50 in a row).
  int m_nUnprintableItems = 0;

 protected:
  explicit CTuvoUICompView(UINT templateId);
  explicit CTuvoUICompView(LPCTSTR templateName);

  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnListPaneState(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryListPaneState(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCardPaneState(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryCardPaneState(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSystemChange(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL IsActiveView() const;
  DWORD SystemParametersStamp() const;
  // Prints the items into one column; FALSE when the column is full and items are left.
  BOOL PrintColumn(CDC* pDC, CRect column);
  std::unique_ptr<CRecordPrintItem> NextPrintItem();
  BOOL HasMoreToPrint() const {
    return m_pCurPrintItem || m_nPrintPos < static_cast<int>(m_printIndex.size());
  }

  LONG m_lGotoItem = -1;
  CString m_strGotoText;
  BOOL m_bTimer = FALSE;
  DWORD m_dwParamsStamp = 0;
  std::array<CFont, 7> m_printFonts;
  std::unique_ptr<CRecordPrintItem> m_pCurPrintItem;  // an item that goes on on the next page
  int m_nEmptyColumnFailures = 0;
};
