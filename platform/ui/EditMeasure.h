// Measures the text of an edit control in the control's font: line height, tab stops, the x of
// every byte offset of a line, the password character standing in for each character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/EditState.h"

namespace skarn::controls::edit {

class EditMeasure {
 public:
  EditMeasure(HWND hwnd, const EditState& st);
  ~EditMeasure();
  EditMeasure(const EditMeasure&) = delete;
  EditMeasure& operator=(const EditMeasure&) = delete;

  HDC dc() const { return m_dc; }
  int lineHeight() const { return m_tm.tmHeight; }
  std::string shown(std::string_view s) const;
  int nextTab(int x) const;
  // x of every byte offset of the line (offsets inside a character share its start).
  std::vector<int> positions(std::string_view line) const;
  int width(std::string_view line) const { return positions(line).back(); }

 private:
  const EditState& m_st;
  HDC m_dc;
  HGDIOBJ m_old;
  TEXTMETRIC m_tm{};
};

}  // namespace skarn::controls::edit
