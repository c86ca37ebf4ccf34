// The keyboard and typing path of an event grid: keys become the grid's commands (selecting,
// editing, deleting, the clipboard, stepping days, paging), and typed text, whether from the keys
// or from the input method, starts a new event with that text.
#pragma once
#include "platform/mfc/MFC.h"
#include "platform/ui/Utf8Assembler.h"

class CDateEvent;
class CDayColumn;

// What the keyboard path needs of its grid.
class IGridKeyHost {
 public:
  virtual ~IGridKeyHost() = default;
  // The grid's window: the input method's result is read from it.
  virtual HWND GetKeyWindow() const = 0;
  // Left and Right step the days only in a grid of more than one column.
  virtual int GetColumnCount() const = 0;
  virtual CDayColumn* GetCurrentColumn() const = 0;
  virtual CDateEvent* GetSelected() const = 0;
  virtual void SelectEvent(CDateEvent* event, int flags) = 0;
  // Scrolls a timed event into the visible hours.
  virtual void BringIntoView(CDateEvent* event) = 0;
  virtual void SelectNextEvent() = 0;
  virtual void SelectPrevEvent() = 0;
  virtual void PrevDay() = 0;
  virtual void NextDay() = 0;
  virtual void EditSelectedEvent(int startPage) = 0;
  virtual void CloseEdit(BOOL reselect) = 0;
  virtual BOOL DeleteEvent(CDateEvent* event, BOOL ask) = 0;
  virtual void CopyEvent() = 0;
  virtual void CutEvent() = 0;
  virtual void PasteEvent() = 0;
  // Scrolls the hours a page up (SB_PAGEUP) or down (SB_PAGEDOWN).
  virtual void ScrollPage(UINT code) = 0;
  // Text typed on the grid: it becomes the description of a new event.
  virtual void TypeNewEvent(const CString& text) = 0;
};

class CGridKeyboard {
 public:
  explicit CGridKeyboard(IGridKeyHost& host) : m_host(host) {}

  void OnKeyDown(UINT key);
  // FALSE when the character is not the grid's: the default procedure takes it.
  BOOL OnChar(UINT key);
  // Keeps the input method's result: its bytes arrive as characters after it.
  void OnImeComposition(LPARAM lParam);

 private:
  void stepDay(UINT key);
  void selectNeighbour(UINT key);

  IGridKeyHost& m_host;
  CString m_imeText;
  int m_imeCount = 0;
  skarn::Utf8Assembler m_typedBytes;
};
