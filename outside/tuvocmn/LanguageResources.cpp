/*
 * Gives a library's resources from its language library when that loads, else from the library's
 * own module, which is found from an address inside it.
 */
#include "outside/tuvocmn/LanguageResources.h"

#include "outside/tuvocmn/LanguageLibrary.h"
#include "platform/base/ModuleTable.h"

namespace skarn {

LanguageResources::LanguageResources(const char* languageLibrary, const void* anchorInLibrary)
    : m_languageLibrary(languageLibrary), m_ownModule(ModuleTable::fromAddress(anchorInLibrary)) {}

HINSTANCE LanguageResources::resourceModule() {
  // call_once loads at most once, even across threads. A failed load leaves the own module as the
  // resource module.
  std::call_once(m_loaded,
                 [this] { m_resourceModule = LoadLanguageLibrary(m_languageLibrary, m_ownModule, nullptr); });
  return m_resourceModule;
}

CString LanguageResources::loadString(UINT id) {
  if (auto text = Resources::string(resourceModule(), id)) return CString(*text);
  if (auto text = Resources::string(m_ownModule, id)) return CString(*text);
  return CString();
}

}  // namespace skarn
