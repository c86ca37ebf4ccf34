// The start-up an extension library keeps in its own code: its state and language loader, attached
// by an ExtensionLibraryHook when the library is loaded and detached when it is unloaded.
#pragma once

#include <utility>

#include "platform/mfc/ExtensionLibrary.h"

namespace skarn::afx {

class ExtensionLibraryStartup {
 public:
  explicit ExtensionLibraryStartup(LanguageLibraryLoader loader) : m_loader(std::move(loader)) {}
  ExtensionLibraryStartup(const ExtensionLibraryStartup&) = delete;
  ExtensionLibraryStartup& operator=(const ExtensionLibraryStartup&) = delete;

  // The object lives in the library's own data, so its address names the library.
  BOOL attach() { return attachExtensionLibrary(m_state, this, m_loader); }
  void detach() { detachExtensionLibrary(m_state, m_loader); }

  const ExtensionLibraryState& state() const { return m_state; }
  ExtensionLibraryState& state() { return m_state; }
  HINSTANCE resourceModule() const { return resourceModuleOf(m_state); }
  CString loadString(UINT id) const { return loadLibraryString(m_state, id); }

 private:
  ExtensionLibraryState m_state;
  LanguageLibraryLoader m_loader;
};

// A namespace-scope object of the library: attaches when the library is loaded, detaches when it
// is unloaded.
class ExtensionLibraryHook {
 public:
  explicit ExtensionLibraryHook(ExtensionLibraryStartup& startup) : m_startup(startup) { m_startup.attach(); }
  ~ExtensionLibraryHook() { m_startup.detach(); }
  ExtensionLibraryHook(const ExtensionLibraryHook&) = delete;
  ExtensionLibraryHook& operator=(const ExtensionLibraryHook&) = delete;

 private:
  ExtensionLibraryStartup& m_startup;
};

}  // namespace skarn::afx
