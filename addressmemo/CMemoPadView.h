// The Memo Pad's view: the user's memos as a list of titles (each memo's first line) on the left,
// the chosen memo's text on the right, a category filter above, and below the text the memo's
// category and private flag with New, Save and Delete. Private memos are hidden or masked as the
// desktop says; a masked memo shows neither its title nor its text.
#pragma once

#include "addressmemo/EditorKeyboard.h"
#include "addressmemo/KeptTexts.h"
#include "addressmemo/ModuleSupport.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoUICompView.h"

class CMemoPadDoc;

class CMemoPadView : public CTuvoUICompView {
  DECLARE_DYNCREATE(CMemoPadView)

 public:
  CMemoPadView();
  ~CMemoPadView() override;

  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  CMemoPadDoc* GetMemoDoc() const;
  CMemTable* GetMemTable() const;

  BOOL InitialDisplay() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;

  // Find across modules: the memos whose text holds the text (hit: the table position and title).
  BOOL FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL wholeWord) override;
  BOOL GoToFindItem() override;

  // A memo's title in the list: its first line without surrounding blanks.
  static CString TitleOf(const CString& text);

 protected:
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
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
  void BuildControls();
  void Layout(int width, int height);
  void BindTable();
  void Fill(DWORD selectRecordId, BOOL loadEditor = TRUE);
  void KeepAndFill(DWORD selectRecordId);
  void SelectionChanged();
  void LoadEditor();
  void ClearEditor();
  void SaveEditor();
  BOOL WriteEditor(DWORD& written);
  BOOL KeepEditor(DWORD& written);
  BOOL KeepEditorShown();
  BOOL EditorChanged();
  CString EditorState();
  void DeleteSelected();
  BOOL ReadDeletable(CMemRecord& record);
  LRESULT AnswerKeyboardPlace(WPARAM step, HWND control);
  // The selected memo's record id, 0 when none.
  DWORD SelectedId() const;
  DWORD RecordHoldingKeptText(DWORD kept);
  BOOL IsMasked(CMemRecord& record) const { return m_privacy.mask && record.IsTrue(eMemoPrivate); }

  CListBox m_list;
  CEdit m_text;
  CCategoryCombo m_filter;
  CComboBox m_category;
  BOOL m_bBuilt = FALSE;
  skarn::modules::Privacy m_privacy;
  DWORD m_dwEditedId = 0;       // the memo in the editor, 0 for a new one
  DWORD m_dwKeptSelection = 0;  // selected again by the first fill after its file was read again
  KeptTexts m_keptText;         // the editor's memo's text then
  CString m_strLoadedEditor;    // what the editor showed when it was filled (EditorState)
  EditorKeyboard m_keyboard;    // where the keyboard goes back to after the desktop took it
};
