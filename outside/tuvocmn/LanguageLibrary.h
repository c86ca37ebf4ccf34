// Language resource libraries and the language of the user interface.
#pragma once

#include "platform/base/WinTypes.h"

// Language codes a language library reports (the desktop's language enumeration).
constexpr int kLanguageEnglish = 0x10;
constexpr int kLanguageFrench = 0x20;
constexpr int kLanguageGerman = 0x40;
constexpr int kLanguageSpanish = 0x80;
constexpr int kLanguageItalian = 0x100;
constexpr int kLanguageDutch = 0x200;
constexpr int kLanguagePortuguese = 0x400;
constexpr int kLanguageJapanese = 0x1000;

extern "C" {

// Ordinal 2. Loads the language library at `path` and returns its instance, to be used for
// resources. When it cannot be loaded, `ownModule` is returned, so the caller keeps working with
// its own resources. *languageCode (may be null) receives the language of the user interface.
HINSTANCE LoadLanguageLibrary(LPCSTR path, HINSTANCE ownModule, int* languageCode);
// Ordinal 3. Frees a library that LoadLanguageLibrary loaded. Callers pass the module instance
// and the resource instance in either order: the one LoadLanguageLibrary handed out is freed.
// TRUE when it was freed, or when neither is a loaded language library (nothing to free).
BOOL FreeLanguageLibrary(HINSTANCE first, HINSTANCE second);

// The language of the user interface, from the user's locale.
int GetInterfaceLanguage();
BOOL IsLanguageJapanese();
BOOL IsLanguageChinese();

}  // extern "C"
