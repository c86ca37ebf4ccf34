// The category map of one run: which desktop category id stands at each of the handheld's 16
// category indexes, the ids indexes held before they were cleared, and the desktop ids to be
// replaced in the desktop records once the categories are merged.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

class CCategoryMap {
  using size_t = std::size_t;

 public:
  static constexpr int kSlots = 16;

  // Index 1-15 takes id; id 0 remembers the id the index held before.
  void Set(int index, int id);
  // 0 for id 0 or an id without an index; else the first index 1-15 holding it.
  int IndexOf(int id) const;
  // The first free index 1-15 takes id; 0 when all are taken.
  int Claim(int id);
  void Push(int desktopId, int newId);
  // The new id for a desktop id, or -1.
  int Remap(int id) const;
  bool HasRemaps() const { return !m_remaps.empty(); }

  int IdAt(int index) const { return index >= 0 && index < kSlots ? m_ids[size_t(index)] : 0; }
  // The id for a handheld index: its entry, or the id it held before it was cleared; 0 when none.
  int DesktopIdFor(int index) const;
  int ClearedCount() const { return m_cleared; }

 private:
  std::array<int, kSlots> m_ids{};
  std::array<int, kSlots> m_previous{};
  std::vector<std::pair<int, int>> m_remaps;
  int m_cleared = 0;
};
