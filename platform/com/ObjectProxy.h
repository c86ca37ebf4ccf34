// Proxies: what an apartment holds for an object of another apartment. One proxy object per
// referenced object in this process; it hands out one interface proxy per interface, each with a
// table of virtual functions made from the interface's description (IUnknown and IDispatch
// members are served generically, every described member packs its arguments and sends the call
// to the object's apartment). The references it was given are released at the object's process
// when the last interface proxy is released.
#pragma once

#include <cstdint>

#include "platform/com/ObjectRef.h"

namespace skarn::com {

class InterfaceDesc;

class ObjectProxy {
 public:
  // The interface `iid` of the proxy of the object `ref` names (made, or found and given
  // `credited` more references at the object's process).
  static HRESULT Get(const ObjectRef& ref, uint32_t credited, const IID& iid, void** out);
  // When `p` is an interface proxy: true, with the object it stands for (credit None).
  static bool TargetOf(IUnknown* p, ObjectRef* target);
  // How many proxies live in this process (for tests).
  static size_t Count();
  // The description goes with its module: a later one at the same address gets tables of its own.
  static void ForgetDescription(const InterfaceDesc* desc);
};

}  // namespace skarn::com
