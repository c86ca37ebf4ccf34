/*
 * Loads language resource libraries as data files and counts the loads of each module not yet
 * freed. Only modules it handed out are freed, so a caller's own module passed to
 * FreeLanguageLibrary stays loaded. The interface language comes from the primary language of the
 * user's locale.
 */
#include "outside/tuvocmn/LanguageLibrary.h"

#include <map>
#include <mutex>

#include "platform/base/Locale.h"
#include "platform/base/ModuleTable.h"

namespace {

// Libraries handed out by LoadLanguageLibrary, with the number of loads not yet freed.
struct Loaded {
  std::mutex lock;
  std::map<HINSTANCE, int> counts;
};

// The table is built on first use, and the mutex guards the counts across threads.
Loaded& loaded() {
  static Loaded instance;
  return instance;
}

// Returns false for a module not in the table. Otherwise one count comes off, the entry is erased
// at zero, and FreeLibrary runs outside the lock to balance one load.
bool release(HINSTANCE module) {
  Loaded& table = loaded();
  {
    std::lock_guard guard(table.lock);
    auto it = table.counts.find(module);
    if (it == table.counts.end()) return false;
    if (--it->second == 0) table.counts.erase(it);
  }
  FreeLibrary(module);
  return true;
}

WORD primaryLanguage() {
  return PRIMARYLANGID(LANGIDFROMLCID(skarn::Locale::userLcid()));
}

}  // namespace

HINSTANCE LoadLanguageLibrary(LPCSTR path, HINSTANCE ownModule, int* languageCode) {
  if (languageCode) *languageCode = GetInterfaceLanguage();
  if (path == nullptr || *path == '\0') return ownModule;
  // As a data file, only the library's resources are read; none of its code runs.
  HMODULE module = LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return ownModule;
  Loaded& table = loaded();
  std::lock_guard guard(table.lock);
  ++table.counts[module];
  return module;
}

BOOL FreeLanguageLibrary(HINSTANCE first, HINSTANCE second) {
  if (first && release(first)) return TRUE;
  if (second && release(second)) return TRUE;
  return TRUE;
}

int GetInterfaceLanguage() {
  switch (primaryLanguage()) {
    case 0x0C:
      return kLanguageFrench;
    case 0x07:
      return kLanguageGerman;
    case 0x0A:
      return kLanguageSpanish;
    case 0x10:
      return kLanguageItalian;
    case 0x13:
      return kLanguageDutch;
    case 0x16:
      return kLanguagePortuguese;
    case LANG_JAPANESE:
      return kLanguageJapanese;
    default:
      return kLanguageEnglish;
  }
}

BOOL IsLanguageJapanese() {
  return primaryLanguage() == LANG_JAPANESE;
}

BOOL IsLanguageChinese() {
  return primaryLanguage() == LANG_CHINESE;
}
