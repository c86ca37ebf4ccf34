/*
 * Measures edit-control text in the control's font. The constructor takes the window's DC, selects
 * the font into it and reads its metrics, and the destructor puts the previous object back and
 * releases the DC. One object therefore serves a batch of measurements, and the EditState it holds
 * by reference must outlive it. positions combines shown and nextTab to give the x of every byte
 * offset of a line.
 */
#include "platform/ui/EditMeasure.h"

#include "platform/ui/ControlState.h"

namespace skarn::controls::edit {

EditMeasure::EditMeasure(HWND hwnd, const EditState& st) : m_st(st) {
  m_dc = GetDC(hwnd);
  m_old = SelectObject(m_dc, fontOrDefault(st.font));
  GetTextMetrics(m_dc, &m_tm);
}

EditMeasure::~EditMeasure() {
  SelectObject(m_dc, m_old);
  ReleaseDC(nullptr, m_dc);
}

std::string EditMeasure::shown(std::string_view s) const {
  if (!m_st.passwordChar) return std::string(s);
  size_t n = 0;
  // Only bytes that are not UTF-8 continuation bytes are counted, so a two-byte character yields
  // one password character.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return std::string(n, m_st.passwordChar);
}

int EditMeasure::nextTab(int x) const {
  for (int t : m_st.tabStops)
    if (t > x) return t;
  int step = m_st.tabStops.size() == 1 ? m_st.tabStops[0] : 8 * m_tm.tmAveCharWidth;
  if (m_st.tabStops.size() > 1) step = m_st.tabStops.back() / static_cast<int>(m_st.tabStops.size());
  // With tabStops {40} and x = 50, no stop lies past x, so step is 40 and the result is (50 / 40 +
  // 1) * 40 = 80. A step of zero or less leaves x where it is.
  return step > 0 ? (x / step + 1) * step : x;
}

std::vector<int> EditMeasure::positions(std::string_view line) const {
  std::vector<int> xs(line.size() + 1, 0);
  int x = 0;
  size_t segment = 0;
  auto flush = [&](size_t upTo) {
    std::string part = shown(line.substr(segment, upTo - segment));
    std::vector<int> dx(part.size() + 1, 0);
    SIZE sz{};
    if (!part.empty())
      GetTextExtentExPoint(m_dc, part.c_str(), static_cast<int>(part.size()), -1, nullptr, dx.data(), &sz);
    // xs[b] is the x where the character at byte b starts; the password character stands in
    // for each character when one is set.
    size_t shownIndex = 0;
    int cur = x, charX = x;
    for (size_t b = segment; b < upTo; ++b) {
      if ((static_cast<unsigned char>(line[b]) & 0xC0) == 0x80) {
        xs[b] = charX;
        continue;
      }
      xs[b] = charX = cur;
      size_t e = b + 1;
      while (e < upTo && (static_cast<unsigned char>(line[e]) & 0xC0) == 0x80) ++e;
      // dx holds cumulative extents per shown byte. Without a password character the character
      // ends at its last byte, e - segment - 1. With one, each character is a single shown byte,
      // counted by shownIndex.
      cur = x + (m_st.passwordChar ? dx[shownIndex++] : dx[e - segment - 1]);
    }
    x = cur;
    xs[upTo] = x;
  };
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\t') continue;
    flush(i);
    x = nextTab(x);
    segment = i + 1;
    xs[segment] = x;
  }
  flush(line.size());
  return xs;
}

}  // namespace skarn::controls::edit
