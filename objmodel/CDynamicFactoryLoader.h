// Loads the library that serves a class identity when a stream names an identity no factory has
// registered: the identity is taken as a COM class id and an in-process object of that class is
// created (and kept), which loads its library; the registry then looks again.
//
// Only classes registered as in-process servers in the registry ("CLSID\{id}\InprocServer32")
// are created, so a stream can only reach libraries that were installed as servers.
//
// Loader objects are counted per process: the first initialises COM on its thread and installs
// the callback; the last releases the kept objects, empties the identity registry and balances
// the initialisation. Not thread-safe: the engine uses it from one thread.
#pragma once

#include <memory>

#include "objmodel/CRefCount.h"

class CSyncId;
struct IDispatch;

class CDynamicFactoryLoader : public CRefCount {
 public:
  CDynamicFactoryLoader();
  ~CDynamicFactoryLoader() override;
  CDynamicFactoryLoader(const CDynamicFactoryLoader&) = delete;
  CDynamicFactoryLoader& operator=(const CDynamicFactoryLoader&) = delete;

  // The registry's loader callback: creates and keeps an object of the class named by id.
  static void LoaderFunction(CSyncId* id);

  static int s_initialized;                           // loader objects alive
  static std::unique_ptr<IDispatch*[]> s_pIDispatch;  // the objects created so far, one reference each
  static int s_allocation;
  static int s_count;

 private:
  static void Keep(IDispatch* object);
  static void ReleaseAll();

  // Whether the first loader's CoInitialize succeeded, so that the last one balances it.
  static bool s_comInitialized;
};
