// Start-up of the shared desktop library: when the library enters a process it loads its
// language library "SHAREKITLANG.DLL" from the language-library folder through TuvoCmn and keeps the instance
// that string lookups use (the library's own instance when the language library cannot be
// loaded), and the language code TuvoCmn reports. It joins the class library's resource chain with
// that instance, so every program that links it finds its strings through the chain. The language
// library is freed when the library leaves the process.
#pragma once

#include "platform/base/Base.h"
#include "platform/mfc/ExtensionLibraryStartup.h"

// The desktop's language codes.
constexpr LONG langEnglish = 0x10;
constexpr LONG langFrench = 0x20;
constexpr LONG langGerman = 0x40;
constexpr LONG langSpanish = 0x80;
constexpr LONG langItalian = 0x100;
constexpr LONG langDutch = 0x200;
constexpr LONG langPortuguese = 0x400;
constexpr LONG langJapanese = 0x1000;

constexpr const char* SHAREKIT_LANGUAGE_LIBRARY = "SHAREKITLANG.DLL";

namespace skarn::sharekit {

// The library's start-up, attached when the library is loaded and detached when it is unloaded
// (tests attach and detach it again).
afx::ExtensionLibraryStartup& library();
// A string of the library: from its language library, else from the library itself; empty when
// neither has it.
CString loadString(UINT id);

// Attach and detach as the loader runs them; exposed so tests can repeat them. Attach answers
// FALSE when the library cannot join the resource chain.
}  // namespace skarn::sharekit

// Puts the library into the resource chain once more, for a program whose own chain needs it.
void InitTuvoShareDLL();
