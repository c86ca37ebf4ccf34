// An edit with a length limit in characters. SetTextLimit(L) keeps the text to L characters and
// gives the window a limit of 2L bytes, so that text beyond ASCII fits as well; typing, composing
// or pasting past L characters is refused with a beep and EN_MAXTEXT to the parent (a paste keeps
// the characters that fit). 0 removes the limit.
#pragma once

#include "outside/tuvoui/CTuvoEdit.h"

class CTuvoUIEditCtrl : public CTuvoEdit {
  DECLARE_DYNAMIC(CTuvoUIEditCtrl)

 public:
  void SetTextLimit(UINT nChars);
  UINT GetTextLimit() const { return m_nLimit; }

  void Paste() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Characters the limit leaves for text that replaces the selection.
  long long charactersLeft() const;
  void refuse();
  UINT m_nLimit = 0;
};
