// Start-up of an extension library that keeps its texts and dialogs in a language library: the
// first attach loads the language library (the library's own module serves when it cannot be
// loaded), every attach joins the resource chain with that resource module, and the last detach
// releases the language library.
#pragma once

#include <functional>

#include "platform/base/Base.h"
#include "platform/mfc/ResourceChain.h"

namespace skarn::afx {

struct ExtensionLibraryState {
  int attachCount = 0;
  HINSTANCE moduleInstance = nullptr;
  HINSTANCE resourceInstance = nullptr;  // the language library, or moduleInstance
  LONG languageCode = 0;                 // what the loader reported, if it reports one
  AFX_EXTENSION_MODULE extensionModule;  // the library's record in the resource chain
};

// How a library finds and releases its language library.
struct LanguageLibraryLoader {
  // Gives the language library for the library `own` (or `own` itself) and may set the code.
  std::function<HINSTANCE(HINSTANCE own, LONG& languageCode)> load;
  // Releases what `load` gave; true when it was released.
  std::function<bool(HINSTANCE language, HINSTANCE own)> release;
};

// The loader of a library without a language library: its own resources serve.
const LanguageLibraryLoader& ownResourcesOnly();

// `addressInLibrary` is any address of the library's code or data. FALSE when the library cannot
// join the resource chain.
BOOL attachExtensionLibrary(ExtensionLibraryState& state, const void* addressInLibrary,
                            const LanguageLibraryLoader& loader);
void detachExtensionLibrary(ExtensionLibraryState& state, const LanguageLibraryLoader& loader);

HINSTANCE resourceModuleOf(const ExtensionLibraryState& state);
// A string of the language library, else of the library itself; empty when neither has it.
CString loadLibraryString(const ExtensionLibraryState& state, UINT id);

}  // namespace skarn::afx
