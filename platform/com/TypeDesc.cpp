/*
 * Builds and queries interface descriptions and runs IDispatch calls against them. Builders
 * collect MemberDesc entries, with MakeMember checking each table row against the C++ signature,
 * and Build calls Index to create a sorted DISPID-and-kind table and a case-folded name table over
 * the members. InvokeDescribed finds the member for the call flags and maps positional and named
 * arguments to parameter slots. It converts each slot through Prepare, calls the member's thunk,
 * then clears or writes back each slot through Finish. GetIDsOfNamesDescribed resolves names
 * through the same tables and returns parameter positions, which InvokeDescribed accepts as
 * named-argument DISPIDs.
 */
#include "platform/com/TypeDesc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/com/ErrorInfo.h"
#include "platform/com/Wire.h"

namespace skarn::com {

namespace {

// Puts the DISPID above the kind byte so one sorted key orders by DISPID, then kind: DISPID 5 as
// PropertyGet (1) gives 0x501. A negative DISPID is first taken as its unsigned 32-bit value.
uint64_t Key(DISPID dispid, MemberKind kind) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(dispid)) << 8) | static_cast<uint8_t>(kind);
}

// Folds ASCII A to Z only; every other character compares as it is.
char16_t Fold(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string Folded(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = Fold(c);
  return out;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Takes ownership of v: the deleter clears the VARIANT, freeing a BSTR default, when the last
// Param or ParamDesc sharing it goes away.
std::shared_ptr<const VARIANT> OwnedVariant(VARIANT v) {
  return std::shared_ptr<const VARIANT>(new VARIANT(v), [](const VARIANT* p) {
    VariantClear(const_cast<VARIANT*>(p));
    delete p;
  });
}

}  // namespace

// ---- descriptions ----------------------------------------------------------------------------

void InterfaceDesc::Index() {
  // The id table holds addresses of elements of members, so Index must run after the last member
  // is added, as a later push_back may move them.
  byId_.clear();
  byName_.clear();
  for (const MemberDesc& m : members) {
    byId_.emplace_back(Key(m.dispid, m.kind), &m);
    std::u16string folded = Folded(Utf8ToUtf16(m.name));
    // Only the first member with a given name, ignoring case, enters the name table; later members
    // of that name are reached only by DISPID.
    if (std::none_of(byName_.begin(), byName_.end(), [&](auto& e) { return e.first == folded; }))
      byName_.emplace_back(std::move(folded), m.dispid);
  }
  std::sort(byId_.begin(), byId_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

const MemberDesc* InterfaceDesc::Find(DISPID dispid, MemberKind kind) const {
  uint64_t key = Key(dispid, kind);
  // Binary search for the exact key; a miss falls through to the base description, and so on down
  // the chain.
  auto it =
      std::lower_bound(byId_.begin(), byId_.end(), key, [](auto& e, uint64_t k) { return e.first < k; });
  if (it != byId_.end() && it->first == key) return it->second;
  return base ? base->Find(dispid, kind) : nullptr;
}

DISPID InterfaceDesc::FindName(std::u16string_view name) const {
  // Linear scan; the base is searched only when no name here matches.
  for (auto& [folded, dispid] : byName_)
    if (EqualNoCase(folded, name)) return dispid;
  return base ? base->FindName(name) : DISPID_UNKNOWN;
}

Param& Param::Default(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  defaultValue = OwnedVariant(x);
  // Prepare substitutes the stored VARIANT when the caller leaves this parameter out.
  flags |= kParamOptional | kParamHasDefault;
  return *this;
}

Param& Param::Default(double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = v;
  defaultValue = OwnedVariant(x);
  flags |= kParamOptional | kParamHasDefault;
  return *this;
}

Param& Param::Default(std::string_view text) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = AllocBstr(text);
  defaultValue = OwnedVariant(x);
  flags |= kParamOptional | kParamHasDefault;
  return *this;
}

namespace detail {

MemberDesc MakeMember(DISPID dispid, std::string_view name, MemberKind kind, const std::vector<CppParam>& cpp,
                      std::initializer_list<Param> params, bool* hasRetval) {
  auto fail = [&](const std::string& why) { throw std::logic_error(std::string(name) + ": " + why); };
  std::vector<Param> given(params);
  // An empty list means the table gives no names: each C++ parameter gets an unnamed Param, and
  // its VARTYPE comes from the C++ type.
  if (!given.empty() && given.size() != cpp.size()) fail("the table lists another number of parameters");
  while (given.size() < cpp.size()) given.emplace_back("");

  size_t n = cpp.size();
  bool retval = false;
  // The last C++ parameter is the return value when the table marks it Retval, or for a property
  // get whose last parameter is a pointer. For example, PropGet over get_Count(LONG*) gives n 1,
  // retval true, plain 0 and retvalType VT_I4.
  if (n > 0 && (given[n - 1].flags & kParamRetval)) retval = true;
  if (n > 0 && kind == MemberKind::PropertyGet && cpp[n - 1].byRef) retval = true;
  for (size_t k = 0; k + 1 < n; ++k)
    if (given[k].flags & kParamRetval) fail("only the last parameter can be the return value");
  if (retval && !cpp[n - 1].byRef) fail("the return value must be a pointer");

  MemberDesc m;
  m.dispid = dispid;
  m.name = std::string(name);
  m.kind = kind;
  size_t plain = retval ? n - 1 : n;
  for (size_t k = 0; k < plain; ++k) {
    const Param& p = given[k];
    ParamDesc d;
    d.name = p.name;
    // A table VARTYPE, minus any VT_BYREF bit, wins over the C++ default, so Param("dt", VT_DATE)
    // on a DOUBLE gives VT_DATE; the by-reference bit comes only from the C++ shape.
    VARTYPE base = p.vt ? static_cast<VARTYPE>(p.vt & ~VT_BYREF) : cpp[k].defaultVt;
    if (!cpp[k].compatible(base)) fail("parameter " + p.name + " has a type its C++ type cannot hold");
    d.vt = cpp[k].byRef ? static_cast<VARTYPE>(base | VT_BYREF) : base;
    // Flags given in the table replace the default entirely; otherwise pointer parameters become
    // in-out and values in.
    d.flags = p.flags ? p.flags : static_cast<uint8_t>(cpp[k].byRef ? kParamIn | kParamOut : kParamIn);
    if (cpp[k].byRef && (d.flags & kParamOptional)) fail("by-reference parameters cannot be optional");
    // Without a default, Prepare passes a missing argument as VT_ERROR with DISP_E_PARAMNOTFOUND,
    // which only a VARIANT parameter can hold.
    if ((d.flags & kParamOptional) && !(d.flags & kParamHasDefault) && base != VT_VARIANT)
      fail("an optional parameter without a default must be a VARIANT");
    d.defaultValue = p.defaultValue;
    d.iid = cpp[k].iid;
    m.params.push_back(std::move(d));
  }
  if ((kind == MemberKind::PropertyPut || kind == MemberKind::PropertyPutRef) && (plain == 0 || retval))
    fail("a property put takes the value as its last parameter and returns nothing");
  if (retval) {
    // The return type is resolved the same way: the table's VARTYPE, else the pointee's default.
    VARTYPE base = given[n - 1].vt ? static_cast<VARTYPE>(given[n - 1].vt & ~VT_BYREF) : cpp[n - 1].defaultVt;
    if (!cpp[n - 1].compatible(base)) fail("the return value has a type its C++ type cannot hold");
    m.retvalType = base;
    m.retvalIid = cpp[n - 1].iid;
    m.retvalArgument = (given[n - 1].flags & kParamRetvalArgument) != 0;
  }
  *hasRetval = retval;
  return m;
}

}  // namespace detail

DispInterfaceBuilder::DispInterfaceBuilder(const IID& iid, std::string_view name) {
  desc_.iid = iid;
  desc_.name = std::string(name);
  // Members built here get no thunk, so InvokeDescribed answers DISP_E_MEMBERNOTFOUND for them.
  desc_.kind = InterfaceKind::DispatchOnly;
}

DispInterfaceBuilder& DispInterfaceBuilder::Method(DISPID dispid, std::string_view name,
                                                   std::initializer_list<Param> params, VARTYPE retvalType) {
  MemberDesc m;
  m.dispid = dispid;
  m.name = std::string(name);
  for (const Param& p : params) {
    if (p.vt == VT_EMPTY) throw std::logic_error(m.name + ": dispatch-only parameters need their type");
    ParamDesc d;
    d.name = p.name;
    d.vt = p.vt;
    // Without table flags, a VT_BYREF type is in-out and any other is in.
    d.flags = p.flags ? p.flags : static_cast<uint8_t>((p.vt & VT_BYREF) ? kParamIn | kParamOut : kParamIn);
    d.defaultValue = p.defaultValue;
    m.params.push_back(std::move(d));
  }
  m.retvalType = retvalType;
  desc_.members.push_back(std::move(m));
  return *this;
}

DispInterfaceBuilder& DispInterfaceBuilder::Help(std::string_view text) {
  (desc_.members.empty() ? desc_.helpString : desc_.members.back().helpString) = std::string(text);
  return *this;
}

DispInterfaceBuilder& DispInterfaceBuilder::Hidden() {
  desc_.hidden = true;
  return *this;
}

InterfaceDesc DispInterfaceBuilder::Build() {
  // Index runs before the move; moving the members vector keeps its buffer, so the indexed
  // addresses stay valid.
  desc_.Index();
  return std::move(desc_);
}

// ---- dispatch ------------------------------------------------------------------------------

namespace {

// Preference order: a put looks for PropertyPut, then PropertyPutRef; a putref looks for
// PropertyPutRef; then a method, then a property get. So DISPATCH_METHOD|DISPATCH_PROPERTYGET
// finds a method before a property get of the same DISPID.
const MemberDesc* FindForCall(const InterfaceDesc& desc, DISPID dispid, WORD wFlags) {
  const MemberDesc* m = nullptr;
  if (wFlags & DISPATCH_PROPERTYPUT) m = desc.Find(dispid, MemberKind::PropertyPut);
  if (!m && (wFlags & DISPATCH_PROPERTYPUTREF)) m = desc.Find(dispid, MemberKind::PropertyPutRef);
  if (!m && (wFlags & DISPATCH_PROPERTYPUT)) m = desc.Find(dispid, MemberKind::PropertyPutRef);
  if (!m && (wFlags & DISPATCH_METHOD)) m = desc.Find(dispid, MemberKind::Method);
  if (!m && (wFlags & DISPATCH_PROPERTYGET)) m = desc.Find(dispid, MemberKind::PropertyGet);
  return m;
}

// One argument on its way into the call.
struct Slot {
  const VARIANT* source = nullptr;  // the caller's argument, null when missing
  UINT rgIndex = 0;                 // its index in rgvarg (for puArgErr)
  VARIANT value{};                  // what the thunk receives
  VARIANT temp{};                   // owned converted value (by value) or referenced value (by ref)
  bool ownsValue = false;           // value holds a converted, owned value to clear
  VARIANT* writeBack = nullptr;     // a VT_BYREF|VT_VARIANT argument to update after the call
};

// Makes slot.value of the parameter's type from the caller's argument.
HRESULT Prepare(const ParamDesc& p, Slot& slot) {
  const VARIANT* src = slot.source;
  VARTYPE want = p.vt & ~VT_BYREF;
  bool byRef = (p.vt & VT_BYREF) != 0;
  // A default stands in as if the caller had passed it and is converted below like any argument.
  if (!src) {
    if (p.flags & kParamHasDefault) {
      src = p.defaultValue.get();
    } else {
      // A missing optional VARIANT arrives as VT_ERROR / DISP_E_PARAMNOTFOUND.
      slot.value.vt = VT_ERROR;
      slot.value.scode = DISP_E_PARAMNOTFOUND;
      return S_OK;
    }
  }
  if (byRef) {
    // An exact match lets the thunk write straight into the caller's storage, and there is nothing
    // to finish; a null reference is rejected.
    if (src->vt == p.vt) {  // the caller's own storage
      slot.value.vt = p.vt;
      slot.value.byref = src->byref;
      return src->byref ? S_OK : E_INVALIDARG;
    }
    VARIANT* target = nullptr;
    // Only a by-value argument or a variant reference can be converted: VT_BYREF|VT_I2 for a LONG*
    // parameter is a type mismatch.
    if ((src->vt & VT_BYREF) && src->vt != (VT_BYREF | VT_VARIANT)) return DISP_E_TYPEMISMATCH;
    if (src->vt == (VT_BYREF | VT_VARIANT)) {
      target = src->pvarVal;
      if (!target) return E_INVALIDARG;
    }
    if (want == VT_VARIANT) {
      // VARIANT* parameters see the caller's variant (or a copy of a by-value argument).
      if (target) {
        slot.value.byref = target;
      } else {
        // A by-value argument is copied, so the member's changes to the VARIANT never reach the
        // caller, and Finish clears the copy.
        HRESULT hr = VariantCopyInd(&slot.temp, src);
        if (FAILED(hr)) return hr;
        slot.ownsValue = true;
        slot.value.byref = &slot.temp;
      }
      slot.value.vt = p.vt;
      return S_OK;
    }
    // Convert into temporary storage; a variant reference is written back after the call.
    HRESULT hr = VariantChangeType(&slot.temp, target ? target : src, 0, want);
    if (FAILED(hr)) return hr;
    slot.ownsValue = true;
    slot.writeBack = target;
    slot.value.vt = p.vt;
    // llVal starts the VARIANT's value storage, so a pointer of any scalar type finds the
    // converted value there. Only a variant reference gets the result back; a by-value argument's
    // converted value is dropped after the call.
    slot.value.byref = &slot.temp.llVal;
    return S_OK;
  }
  if (want == VT_VARIANT) {
    slot.value = *src;  // borrowed, as the caller keeps ownership of its arguments
    return S_OK;
  }
  // A scalar or BSTR of the wanted type is borrowed. Interfaces always go through conversion into
  // temp, which ownsValue marks for clearing.
  if (src->vt == want && !(want == VT_UNKNOWN || want == VT_DISPATCH)) {
    slot.value = *src;
    return S_OK;
  }
  HRESULT hr = VariantChangeType(&slot.temp, src, 0, want);
  if (FAILED(hr)) return hr;
  slot.ownsValue = true;
  if ((want == VT_UNKNOWN || want == VT_DISPATCH) && p.iid != IID{} && p.iid != IID_IUnknown &&
      p.iid != IID_IDispatch && slot.temp.punkVal) {
    // An interface parameter of a specific interface receives that interface.
    IUnknown* specific = nullptr;
    // The queried pointer is stored tagged VT_UNKNOWN so VariantClear in Finish releases it; the
    // thunk reads punkVal whatever the tag.
    hr = slot.temp.punkVal->QueryInterface(p.iid, reinterpret_cast<void**>(&specific));
    VariantClear(&slot.temp);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    slot.temp.vt = VT_UNKNOWN;
    slot.temp.punkVal = specific;
  }
  slot.value = slot.temp;
  // value is a bitwise view of temp; temp stays the owner.
  slot.value.vt = want;
  return S_OK;
}

void Finish(const ParamDesc& p, Slot& slot, bool called) {
  if (!slot.ownsValue) return;
  // The caller passes called only for a successful call, so a failed member leaves the caller's
  // variant as it was.
  if (called && slot.writeBack) {
    // Hand the new value to the caller's variant reference.
    VariantClear(slot.writeBack);
    *slot.writeBack = slot.temp;
    // The caller's variant takes the parameter's base type: a VT_BYREF|VT_VARIANT argument holding
    // a string ends as VT_I4 after a LONG* call.
    slot.writeBack->vt = p.vt & ~VT_BYREF;
    // temp is emptied because the caller's variant now owns the value, so it is not cleared twice.
    VariantInit(&slot.temp);
    return;
  }
  VariantClear(&slot.temp);
}

HRESULT FillException(const InterfaceDesc& desc, void* instance, HRESULT hr, EXCEPINFO* ei) {
  *ei = EXCEPINFO{};
  ei->scode = hr;
  bool supported = false;
  // Description, source and help are copied only when the object says, through ISupportErrorInfo,
  // that this interface supports error information; otherwise only scode is set.
  if (desc.toUnknown) {
    IUnknown* unk = desc.toUnknown(instance);
    ISupportErrorInfo* sei = nullptr;
    if (unk && SUCCEEDED(unk->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&sei)))) {
      supported = sei->InterfaceSupportsErrorInfo(desc.iid) == S_OK;
      sei->Release();
    }
  }
  IErrorInfo* info = nullptr;
  if (supported && GetErrorInfo(0, &info) == S_OK && info) {
    info->GetSource(&ei->bstrSource);
    info->GetDescription(&ei->bstrDescription);
    info->GetHelpFile(&ei->bstrHelpFile);
    info->GetHelpContext(&ei->dwHelpContext);
    info->Release();
  }
  return DISP_E_EXCEPTION;
}

// Up to this many parameters use stack arrays; more go to vectors.
constexpr size_t kInlineSlots = 8;

// A last argument that takes the return value: a reference to a variable of the value's type or
// to a VARIANT.
bool ResultArgumentFits(const MemberDesc& m, const VARIANT& arg) {
  if (!(arg.vt & VT_BYREF) || !arg.byref) return false;
  const VARTYPE target = arg.vt & ~VT_BYREF;
  // WireStorageSize must be nonzero, as GiveResult copies that many bytes.
  return target == VT_VARIANT || (target == m.retvalType && WireStorageSize(target) > 0);
}

// Hands the return value (owned) to the caller's variable.
void GiveResult(const MemberDesc& m, VARIANT& ret, VARIANT& arg) {
  if (arg.vt == (VT_BYREF | VT_VARIANT)) {
    VariantClear(arg.pvarVal);
    *arg.pvarVal = ret;
  } else {
    std::memcpy(arg.byref, &ret.llVal, WireStorageSize(m.retvalType));
  }
  // ret is emptied because its value now belongs to the caller's variable.
  VariantInit(&ret);
}

}  // namespace

HRESULT InvokeDescribed(const InterfaceDesc& desc, void* instance, DISPID dispid, WORD wFlags,
                        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  // A null DISPPARAMS is treated as a call with no arguments.
  static DISPPARAMS kNoArgs{nullptr, nullptr, 0, 0};
  DISPPARAMS* dp = pDispParams ? pDispParams : &kNoArgs;
  if (dp->cNamedArgs > dp->cArgs || (dp->cArgs && !dp->rgvarg) || (dp->cNamedArgs && !dp->rgdispidNamedArgs))
    return E_INVALIDARG;
  const MemberDesc* m = FindForCall(desc, dispid, wFlags);
  if (!m) return DISP_E_MEMBERNOTFOUND;
  if (!m->thunk) return DISP_E_MEMBERNOTFOUND;
  bool put = m->kind == MemberKind::PropertyPut || m->kind == MemberKind::PropertyPutRef;

  size_t n = m->params.size();
  Slot inlineSlots[kInlineSlots];
  std::vector<Slot> heapSlots;
  Slot* slots = inlineSlots;
  if (n > kInlineSlots) {
    heapSlots.resize(n);
    slots = heapSlots.data();
  }

  // Positional arguments come last in rgvarg, in reverse order; named ones first.
  UINT positional = dp->cArgs - dp->cNamedArgs;
  VARIANT* resultArgument = nullptr;
  // With one extra positional argument, rgvarg[0], the last positional argument, is the result
  // storage. For example, one parameter plus an Out return value and cArgs 2 gives positional 1
  // after this.
  if (m->retvalArgument && dp->cNamedArgs == 0 && positional == n + 1) {
    resultArgument = &dp->rgvarg[0];
    if (!ResultArgumentFits(*m, *resultArgument)) {
      if (puArgErr) *puArgErr = 0;
      return DISP_E_TYPEMISMATCH;
    }
    --positional;
  }
  if (positional > n) return DISP_E_BADPARAMCOUNT;
  for (UINT p = 0; p < positional; ++p) {
    // Positional argument p is rgvarg[cArgs-1-p]: with cArgs 3 and no named ones, parameter 0
    // reads rgvarg[2] and parameter 2 reads rgvarg[0].
    UINT index = dp->cArgs - 1 - p;
    slots[p].source = &dp->rgvarg[index];
    slots[p].rgIndex = index;
  }
  for (UINT j = 0; j < dp->cNamedArgs; ++j) {
    DISPID named = dp->rgdispidNamedArgs[j];
    // A named DISPID is a parameter position, as GetIDsOfNamesDescribed returns it, and
    // DISPID_PROPERTYPUT on a put names the last parameter. Other negative ids are forced out of
    // range, and a slot filled twice is rejected, with puArgErr set to the named index j.
    size_t target = named == DISPID_PROPERTYPUT && put ? n - 1 : static_cast<size_t>(named);
    if (named < 0 && !(named == DISPID_PROPERTYPUT && put)) target = n;
    if (target >= n || slots[target].source) {
      if (puArgErr) *puArgErr = j;
      return DISP_E_PARAMNOTFOUND;
    }
    slots[target].source = &dp->rgvarg[j];
    slots[target].rgIndex = j;
  }
  for (size_t k = 0; k < n; ++k) {
    const VARIANT* s = slots[k].source;
    // An optional argument passed as VT_ERROR with DISP_E_PARAMNOTFOUND counts as missing, so a
    // default can stand in.
    if (s && s->vt == VT_ERROR && s->scode == DISP_E_PARAMNOTFOUND && (m->params[k].flags & kParamOptional))
      slots[k].source = nullptr;
    if (!slots[k].source && !(m->params[k].flags & kParamOptional))
      return dp->cNamedArgs ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;
  }

  HRESULT hr = S_OK;
  size_t prepared = 0;
  for (; prepared < n; ++prepared) {
    hr = Prepare(m->params[prepared], slots[prepared]);
    if (FAILED(hr)) {
      // prepared stops at the failing slot, so only slots already prepared are finished.
      if (puArgErr) *puArgErr = slots[prepared].rgIndex;
      break;
    }
  }
  bool called = false;
  VARIANT ret;
  VariantInit(&ret);
  if (SUCCEEDED(hr)) {
    VARIANT args[kInlineSlots];
    std::vector<VARIANT> heapArgs;
    VARIANT* argv = args;
    if (n > kInlineSlots) {
      heapArgs.resize(n);
      argv = heapArgs.data();
    }
    for (size_t k = 0; k < n; ++k) argv[k] = slots[k].value;
    void* retStorage = nullptr;
    if (m->retvalType != VT_EMPTY)
      retStorage = m->retvalType == VT_VARIANT ? static_cast<void*>(&ret) : &ret.llVal;
    try {
      // A C++ exception from the member becomes an HRESULT and never leaves Invoke.
      hr = m->thunk(instance, argv, retStorage);
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    } catch (...) {
      hr = E_UNEXPECTED;
    }
    called = true;
    if (m->retvalType != VT_EMPTY && m->retvalType != VT_VARIANT) ret.vt = m->retvalType;
  }
  // Write-back happens only after a successful call; otherwise each owned temporary is cleared.
  for (size_t k = 0; k < prepared; ++k) Finish(m->params[k], slots[k], called && SUCCEEDED(hr));

  if (called && FAILED(hr)) {
    VariantClear(&ret);
    // Only a member's own failure becomes DISP_E_EXCEPTION; a conversion failure (called false)
    // returns its HRESULT below.
    return pExcepInfo ? FillException(desc, instance, hr, pExcepInfo) : hr;
  }
  if (FAILED(hr)) return hr;
  if (resultArgument) {
    GiveResult(*m, ret, *resultArgument);
    // The value went to the caller's variable, so pVarResult is left empty.
    if (pVarResult) VariantInit(pVarResult);
  } else if (pVarResult) {
    *pVarResult = ret;
  } else {
    VariantClear(&ret);
  }
  return hr;
}

HRESULT GetIDsOfNamesDescribed(const InterfaceDesc& desc, LPOLESTR* rgszNames, UINT cNames,
                               DISPID* rgDispId) {
  // Each output starts as DISPID_UNKNOWN, so a failure leaves unresolved names marked.
  if (cNames == 0) return S_OK;
  if (!rgszNames || !rgDispId) return E_INVALIDARG;
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  if (!rgszNames[0]) return E_INVALIDARG;
  DISPID id = desc.FindName(std::u16string_view(rgszNames[0]));
  if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  rgDispId[0] = id;
  HRESULT hr = S_OK;
  // Later names are parameter positions, searched in every kind of the first name's member; the
  // first match wins, and the other names still resolve when one fails.
  for (UINT i = 1; i < cNames; ++i) {
    std::u16string_view wanted = rgszNames[i] ? std::u16string_view(rgszNames[i]) : std::u16string_view();
    for (MemberKind kind :
         {MemberKind::Method, MemberKind::PropertyGet, MemberKind::PropertyPut, MemberKind::PropertyPutRef}) {
      const MemberDesc* m = desc.Find(id, kind);
      if (!m) continue;
      for (size_t k = 0; k < m->params.size() && rgDispId[i] == DISPID_UNKNOWN; ++k)
        if (EqualNoCase(Utf8ToUtf16(m->params[k].name), wanted)) rgDispId[i] = static_cast<DISPID>(k);
    }
    if (rgDispId[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

}  // namespace skarn::com
