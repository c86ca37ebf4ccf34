// Per-thread maps from window-layer handles to the class library's wrapper objects: permanent
// entries (objects that attached themselves) and temporary ones made by FromHandle, dropped when
// the thread is idle.
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>

namespace skarn::afx {

template <class Handle, class Object>
class HandleMap {
 public:
  Object* permanent(Handle h) const {
    auto it = m_permanent.find(h);
    return it == m_permanent.end() ? nullptr : it->second;
  }
  Object* lookup(Handle h) const {
    if (Object* o = permanent(h)) return o;
    auto it = m_temporary.find(h);
    return it == m_temporary.end() ? nullptr : it->second.get();
  }
  void setPermanent(Handle h, Object* o) {
    m_temporary.erase(h);
    m_permanent[h] = o;
  }
  void removePermanent(Handle h) { m_permanent.erase(h); }
  // A temporary wrapper made by `make` (which attaches nothing permanently).
  Object* temporary(Handle h, const std::function<std::unique_ptr<Object>()>& make) {
    auto& slot = m_temporary[h];
    if (!slot) slot = make();
    return slot.get();
  }
  // Drops temporary wrappers for which `keep` says no; `release` detaches each before deletion.
  template <class Keep, class Release>
  void dropTemporaries(Keep keep, Release release) {
    for (auto it = m_temporary.begin(); it != m_temporary.end();) {
      if (keep(it->first)) {
        ++it;
      } else {
        release(*it->second);
        it = m_temporary.erase(it);
      }
    }
  }

 private:
  std::unordered_map<Handle, Object*> m_permanent;
  std::unordered_map<Handle, std::unique_ptr<Object>> m_temporary;
};

// Called by the thread's idle processing: drops temporary wrappers no longer needed.
void dropTemporaryWrappers();

}  // namespace skarn::afx
