/*
 * Keeps one run's category map in fixed arrays of 16. Lookups and claims search only indexes 1-15,
 * and remaps are a short list searched in the order they were pushed.
 */
#include "conduits/common/CCategoryMap.h"

using std::size_t;

// Clearing an index twice leaves 0 as its earlier id, so DesktopIdFor then answers 0.
void CCategoryMap::Set(int index, int id) {
  if (index < 0 || index >= kSlots) return;
  if (id == 0) {
    m_previous[size_t(index)] = m_ids[size_t(index)];
    ++m_cleared;
  }
  m_ids[size_t(index)] = id;
}

int CCategoryMap::IndexOf(int id) const {
  if (id == 0) return 0;
  for (int i = 1; i < kSlots; ++i)
    if (m_ids[size_t(i)] == id) return i;
  return 0;
}

int CCategoryMap::Claim(int id) {
  for (int i = 1; i < kSlots; ++i)
    if (m_ids[size_t(i)] == 0) {
      m_ids[size_t(i)] = id;
      return i;
    }
  return 0;
}

// Pushes past the sixteenth remap are dropped.
void CCategoryMap::Push(int desktopId, int newId) {
  if (m_remaps.size() < size_t(kSlots)) m_remaps.emplace_back(desktopId, newId);
}

int CCategoryMap::Remap(int id) const {
  for (const auto& [from, to] : m_remaps)
    if (from == id) return to;
  return -1;
}

int CCategoryMap::DesktopIdFor(int index) const {
  if (index < 0 || index >= kSlots) return 0;
  return m_ids[size_t(index)] ? m_ids[size_t(index)] : m_previous[size_t(index)];
}
