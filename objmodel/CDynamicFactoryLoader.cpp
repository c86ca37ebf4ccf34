/*
 * Implements the per-process loader count, the COM class lookup for identities that no factory has
 * registered, and the growable array that holds one reference to each created object until the
 * last loader is destroyed.
 */
#include "objmodel/CDynamicFactoryLoader.h"

#include <memory>
#include <string>

#include "objmodel/CGuidRecipe.h"
#include "objmodel/CSyncId.h"
#include "platform/com/COM.h"
#include "platform/com/RegistryAccess.h"

int CDynamicFactoryLoader::s_initialized = 0;
std::unique_ptr<IDispatch*[]> CDynamicFactoryLoader::s_pIDispatch;
int CDynamicFactoryLoader::s_allocation = 0;
int CDynamicFactoryLoader::s_count = 0;
bool CDynamicFactoryLoader::s_comInitialized = false;

namespace {

constexpr int kFirstAllocation = 16;

// The identity names data from a file: only a class installed as an in-process server is made.
bool IsRegisteredInProcessServer(const CLSID& clsid) {
  auto path = skarn::com::reg::ReadString(HKEY_CLASSES_ROOT,
                                          "CLSID\\" + skarn::com::GuidToString(clsid) + "\\InprocServer32");
  return path && !path->empty();
}

}  // namespace

CDynamicFactoryLoader::CDynamicFactoryLoader() {
  // Only the first loader initialises COM and installs the callback; if CoInitialize fails the
  // callback stays uninstalled, but the count still rises.
  if (s_initialized == 0 && SUCCEEDED(CoInitialize(nullptr))) {
    s_comInitialized = true;
    CRootIdFactory::RegisterLoader(&CDynamicFactoryLoader::LoaderFunction);
  }
  ++s_initialized;
}

CDynamicFactoryLoader::~CDynamicFactoryLoader() {
  // Only the last loader tears down: the kept objects are released, then the identity registry is
  // emptied, and COM is uninitialised last.
  if (--s_initialized != 0) return;
  ReleaseAll();
  CRootIdFactory::UnregisterAll();
  if (s_comInitialized) {
    s_comInitialized = false;
    CoUninitialize();
  }
}

void CDynamicFactoryLoader::LoaderFunction(CSyncId* id) {
  if (!id) return;
  const std::string text = id->GetString();
  const std::u16string wide(text.begin(), text.end());  // the text is plain ASCII
  CLSID clsid{};
  // A text that does not parse as a class id ends the lookup without creating anything.
  if (FAILED(CLSIDFromString(wide.c_str(), &clsid))) return;
  if (!IsRegisteredInProcessServer(clsid)) return;
  IDispatch* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&object))) ||
      !object)
    return;
  // The object is kept rather than released, so its library stays loaded while the registry
  // searches again.
  Keep(object);
}

void CDynamicFactoryLoader::Keep(IDispatch* object) {
  if (s_count >= s_allocation) {
    // Capacity starts at 16 and doubles: keeping the 17th object grows the array from 16 to 32
    // slots.
    const int capacity = s_allocation < kFirstAllocation ? kFirstAllocation : 2 * s_allocation;
    auto grown = std::make_unique<IDispatch*[]>(static_cast<size_t>(capacity));
    for (int i = 0; i < s_count; ++i) grown[i] = s_pIDispatch[i];
    s_pIDispatch = std::move(grown);
    s_allocation = capacity;
  }
  s_pIDispatch[s_count++] = object;
}

void CDynamicFactoryLoader::ReleaseAll() {
  // Objects are released newest first, and each slot is cleared before its Release call.
  for (int i = s_count - 1; i >= 0; --i) {
    IDispatch* object = s_pIDispatch[i];
    s_pIDispatch[i] = nullptr;
    object->Release();
  }
  s_pIDispatch.reset();
  s_allocation = 0;
  s_count = 0;
}
