// The Address Book's view: the user's addresses in the shared address list (or as business cards),
// the lookup edit above them, a category filter, and an editor below for the selected record (last
// name, first name, company, phone, category, private) with New, Save and Delete. Private records
// are hidden or masked as the desktop says. It answers the other modules' address requests
// (CAddressViewLink.h) and takes over what they left pending when it is activated.
#pragma once

#include <memory>

#include "addressmemo/CAddressViewLink.h"
#include "addressmemo/EditorKeyboard.h"
#include "addressmemo/KeptTexts.h"
#include "addressmemo/ModuleSupport.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "sharekit/CDetailViewAddrCard.h"
#include "sharekit/CDetailViewAddrList.h"
#include "sharekit/CLookupEdit.h"
#include "sharekit/ModuleViewHandover.h"

class CAddressBookDoc;

class CAddressBookView : public CTuvoUICompView, public CAddressViewLink, public IModuleViewHandover {
  DECLARE_DYNCREATE(CAddressBookView)

 public:
  CAddressBookView();
  ~CAddressBookView() override;

  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  CAddressBookDoc* GetAddressDoc() const;
  CAddrTable* GetAddrTable() const;

  BOOL InitialDisplay() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;

  // Find across modules: the records whose names, company, phones, addresses, custom fields or
  // note hold the text (hit: the table position, the listed name and the display phone).
  BOOL FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL wholeWord) override;
  BOOL GoToFindItem() override;

  // The view shown: the list or the cards.
  CDetailViewAddrInf& Shown();
  BOOL IsShowingCards() const { return m_bCards; }
  void ShowCards(BOOL cards);

  // IModuleViewHandover: the pending members of CAddressViewLink.
  LONG GetPendingCategory() const override { return m_nPendingCategory; }
  void SetPendingCategory(LONG category) override { m_nPendingCategory = category; }
  LONG GetPendingItem() const override { return m_nPendingItem; }
  void SetPendingItem(LONG item) override { m_nPendingItem = item; }
  BOOL GetReselect() const override { return m_bReselect; }
  void SetReselect(BOOL reselect) override { m_bReselect = reselect; }

 protected:
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnFileImport();
  afx_msg void OnFileExport();
  afx_msg void OnEditDelete();
  afx_msg void OnEditUndo();
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditDelete(CCmdUI* pCmdUI);
  afx_msg void OnEditSelectAll();
  afx_msg void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrint(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr int kListByName = 1;  // the list's order and display text: by name

  LRESULT AnswerAddressRequest(WPARAM code, LPARAM lParam);
  LRESULT AnswerKeyboardPlace(WPARAM step, HWND control);
  void BuildControls();
  void Layout(int width, int height);
  void BindTable();
  void Fill(DWORD selectRecordId, BOOL loadEditor = TRUE);
  void KeepAndFill(DWORD selectRecordId);
  void KeepAndFillKeepingLookup(DWORD selectRecordId);
  void SelectionChanged();
  void FollowSelection();
  void ShowWrittenRecord();
  void FillIfPending() {
    if (m_bFillPending) Fill(0);
  }
  int FirstSelectedItem();
  void TakeOverPending();
  void LoadEditor();
  void MarkEditorLoaded();
  void LoadEditorCategory(CAddrRecord& record);
  void ClearEditor();
  void CategoriesChanged();
  void SaveEditor();
  BOOL WriteEditor(DWORD& written);
  BOOL KeepEditor(DWORD& written);
  BOOL KeepEditorShown();
  BOOL EditorChanged();
  CString EditorState();
  void DeleteSelected();
  CAddrRecord* DeletableRecord();
  CAddrRecord* SelectedRecord();
  int FindItemByRecordId(DWORD id);
  DWORD RecordHoldingKeptTexts(DWORD kept);
  CString EditorText(UINT id);

  std::shared_ptr<CDbTable> m_heldTable;  // the table the list's and cards' records are over
  CDetailViewAddrList m_list;
  CDetailViewAddrCard m_cards;
  CLookupEdit m_lookup;
  CCategoryCombo m_filter;
  CComboBox m_category;
  BOOL m_bBuilt = FALSE;
  BOOL m_bCards = FALSE;
  BOOL m_bFillPending = FALSE;  // loaded while hidden: filled when first shown
  BOOL m_bFilling = FALSE;      // the list's own selection changes while it is filled or emptied
  skarn::modules::Privacy m_privacy;
  DWORD m_dwEditedId = 0;      // the record in the editor, 0 for a new one
  int m_nEditorCategory = -1;  // the category the editor showed its record in (-1 for a new one)
  // What the editor showed when it was filled: its texts and private flag (EditorState), and the
  // category chosen in it.
  CString m_strLoadedEditor;
  CString m_loadedTexts[4];  // each field's text as loaded: a field left alone is not written back
  int m_nLoadedChoice = 0;
  DWORD m_dwLoadedSelection = 0;  // the record selected when the editor was loaded, 0 for none
  DWORD m_dwKeptSelection = 0;    // selected again by the first fill after its file was read again
  CString m_strKeptLookup;        // Look up's text when its file was read again
  KeptTexts m_keptTexts;          // the editor's record's texts then
  EditorKeyboard m_keyboard;      // where the keyboard goes back to after the desktop took it
};
