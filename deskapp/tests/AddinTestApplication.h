// A stand-in for the desktop's application object as add-ins see it: by name, its "AddinManager"
// property gives an object whose methods pass to the frame's add-in manager, with the manager's
// refusals as the object model's error codes.
#pragma once

#include <atomic>
#include <string>

#include "deskapp/CAddinManagerCore.h"
#include "platform/com/COM.h"

namespace deskapp_test {

class DispatchByName : public IDispatch {
 public:
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != __uuidof(IUnknown) && riid != __uuidof(IDispatch)) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  // The count starts at 1, so whoever creates the object holds the first reference, and Release
  // deletes it when the count reaches zero.
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  STDMETHOD(GetTypeInfoCount)(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Only one name is looked up per call. Using the manager's table, "AddAddinCommandDetailsVb" at
  // index 2 gets DISPID 3, so no name ever gets DISPID 0.
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1) return DISP_E_UNKNOWNNAME;
    const std::string name = skarn::com::Utf16ToUtf8(names[0]);
    for (size_t i = 0; i < Names().size(); ++i)
      if (name == Names()[i]) {
        ids[0] = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }

 protected:
  virtual ~DispatchByName() = default;
  virtual const std::vector<std::string>& Names() const = 0;

  // A by-reference long is read through its pointer; any other variant is read from lVal.
  static LONG Long(const VARIANT& v) { return v.vt == (VT_I4 | VT_BYREF) ? *v.plVal : v.lVal; }
  // Anything but a non-null BSTR reads as an empty string.
  static std::string Text(const VARIANT& v) {
    return v.vt == VT_BSTR && v.bstrVal ? skarn::com::Utf16ToUtf8(v.bstrVal) : std::string();
  }

 private:
  std::atomic<ULONG> m_refs{1};
};

class AddinManagerObject : public DispatchByName {
 public:
  explicit AddinManagerObject(CAddinManagerCore& manager) : m_manager(manager) {}
  STDMETHOD(Invoke)
  (DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    const VARIANT* a = params->rgvarg;  // last argument first
    const UINT n = params->cArgs;
    // rgvarg holds the arguments last first, so with n = 4, arg(0) is a[3], the caller's first
    // argument.
    auto arg = [&](UINT i) -> const VARIANT& { return a[n - 1 - i]; };
    constexpr HRESULT errInvalidCookie = static_cast<HRESULT>(0x80006004);
    constexpr HRESULT errInvalidCommandId = static_cast<HRESULT>(0x80006005);
    switch (id) {
      case 1: {  // AddAddinCommand(Cookie, CommandName, pICommand, out CommandId)
        // These checks run before the manager is called; the fourth argument must point to a long
        // that receives the new command id.
        if (n != 4 || !arg(2).punkVal || arg(3).vt != (VT_I4 | VT_BYREF)) return E_INVALIDARG;
        LONG out = 0;
        if (!m_manager.RegisterCommand(Long(arg(0)), Text(arg(1)).c_str(), arg(2).punkVal, &out))
          return errInvalidCookie;
        *arg(3).plVal = out;
        return S_OK;
      }
      case 3:  // AddAddinCommandDetailsVb(CommandId, BitmapFileName, UiText, SupportedPims)
        // An empty bitmap file name passes 0 and a non-empty one passes 2.
        return m_manager.SetCommandDetails(Long(arg(0)), Text(arg(1)).empty() ? 0 : 2, nullptr, 0,
                                           Text(arg(1)).c_str(), Text(arg(2)).c_str(), Long(arg(3)))
                   ? S_OK
                   : errInvalidCommandId;
      case 6:  // SetAddinCommandContextMenuInfo(CommandId, CreatorId, Selected, Unselected)
        // Both menu texts are cut to their first 32 bytes of UTF-8.
        return m_manager.SetCommandContextTexts(Long(arg(0)), static_cast<DWORD>(Long(arg(1))),
                                                Text(arg(2)).substr(0, 32).c_str(),
                                                Text(arg(3)).substr(0, 32).c_str())
                   ? S_OK
                   : errInvalidCommandId;
      // DISPIDs 2, 4 and 5 resolve by name but land here.
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 protected:
  const std::vector<std::string>& Names() const override {
    // The order fixes the DISPIDs that Invoke's case labels expect.
    static const std::vector<std::string> names{
        "AddAddinCommand", "AddAddinCommandDetails",    "AddAddinCommandDetailsVb",
        "Application",     "SetAddinCommandEnableInfo", "SetAddinCommandContextMenuInfo"};
    return names;
  }

 private:
  // Referenced, not owned.
  CAddinManagerCore& m_manager;
};

class DesktopApplicationObject : public DispatchByName {
 public:
  explicit DesktopApplicationObject(CAddinManagerCore& manager) : m_manager(manager) {}
  STDMETHOD(Invoke)
  (DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    // Only a property get of DISPID 1 ("AddinManager") with a result slot is served.
    if (id != 1 || !(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    VariantInit(result);
    result->vt = VT_DISPATCH;
    // The new object's initial reference is the one handed to the caller.
    result->pdispVal = new AddinManagerObject(m_manager);
    return S_OK;
  }

 protected:
  const std::vector<std::string>& Names() const override {
    static const std::vector<std::string> names{"AddinManager"};
    return names;
  }

 private:
  CAddinManagerCore& m_manager;
};

}  // namespace deskapp_test
