// Type descriptions: what this system knows about an automation interface, written as a C++ table
// beside the interface. A description names the interface (identifier, name, dual or
// dispatch-only, base), and for each member its DISPID, name, kind (method, property get, put or
// put-by-reference), parameters (name, VARTYPE, in/out/retval/optional, default) and the call
// into the C++ method. IDispatch::Invoke and GetIDsOfNames of dual objects run from it, and the
// registration and the cross-process marshaller read it.
//
// Writing one:
//
//   const skarn::com::InterfaceDesc& DescribeIAlarmService() {
//     using skarn::com::Param;
//     static const auto desc = skarn::com::InterfaceBuilder<IAlarmService>("IAlarmService")
//         .Method<&IAlarmService::Start>(1, "Start")
//         .Method<&IAlarmService::SetTaskEx>(5, "SetTaskEx", {Param("idTask"), Param("dt", VT_DATE)})
//         .Build();
//     return desc;
//   }
//
// Parameter types follow from the C++ signature (LONG -> VT_I4, BSTR -> VT_BSTR, LONG* ->
// VT_BYREF|VT_I4, ...); a Param gives the names and, where one C++ type serves two VARTYPEs
// (DATE/double, VARIANT_BOOL/SHORT, SCODE/LONG), the VARTYPE. The last pointer parameter of a
// property get is its return value; a method marks its return value with Param::Retval.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"

namespace skarn::com {

enum class MemberKind : uint8_t { Method, PropertyGet, PropertyPut, PropertyPutRef };
enum class InterfaceKind : uint8_t { Dual, DispatchOnly };

enum ParamFlag : uint8_t {
  kParamIn = 0x1,
  kParamOut = 0x2,
  kParamRetval = 0x4,
  kParamOptional = 0x8,
  kParamHasDefault = 0x10,
  // With kParamRetval: the caller may also pass the return value's storage by reference as one
  // more, last argument (an [out] parameter as the interface's callers know it).
  kParamRetvalArgument = 0x20,
};

// Calls the C++ method. args holds one VARIANT per parameter in declaration order (the return
// value excluded), each already of the parameter's VARTYPE; retval points at storage of the
// return type (null when there is none).
using MemberThunk = HRESULT (*)(void* instance, VARIANT* args, void* retval);
// A member's entry in a proxy's table of virtual functions (see Marshal.h): a function taking the
// proxy and the C++ arguments, kept here without its type.
using ProxyEntry = void (*)();

struct ParamDesc {
  std::string name;
  VARTYPE vt = VT_EMPTY;  // VT_BYREF|t for out and in-out parameters
  uint8_t flags = kParamIn;
  std::shared_ptr<const VARIANT> defaultValue;  // set with kParamHasDefault
  IID iid{};                                    // for interface parameters of a specific interface
};

struct MemberDesc {
  DISPID dispid = DISPID_UNKNOWN;
  std::string name;
  MemberKind kind = MemberKind::Method;
  std::vector<ParamDesc> params;  // without the return value
  VARTYPE retvalType = VT_EMPTY;  // VT_EMPTY: the method returns only its HRESULT
  IID retvalIid{};
  bool retvalArgument = false;  // the return value may come back through a last by-reference argument
  MemberThunk thunk = nullptr;  // null for members of dispatch-only interfaces
  std::string helpString;
  ProxyEntry proxyEntry = nullptr;  // null for members of dispatch-only interfaces
  int vtableSlot = -1;              // the C++ method's place in the interface's virtual table
};

class InterfaceDesc {
 public:
  InterfaceDesc() = default;
  InterfaceDesc(const InterfaceDesc&) = delete;
  InterfaceDesc& operator=(const InterfaceDesc&) = delete;
  InterfaceDesc(InterfaceDesc&&) = default;  // the member vector's storage moves with it
  InterfaceDesc& operator=(InterfaceDesc&&) = default;

  IID iid{};
  std::string name;
  InterfaceKind kind = InterfaceKind::Dual;
  const InterfaceDesc* base = nullptr;
  bool dispatchBased = true;  // the C++ interface derives from IDispatch
  bool hidden = false;        // not shown to users of the library (object browsers)
  std::string helpString;
  std::vector<MemberDesc> members;
  // Turns an instance pointer of this interface into its IUnknown (set by the builder).
  IUnknown* (*toUnknown)(void* instance) = nullptr;
  // The C++ interface (set by the builder): the dynamic type its proxies carry.
  const std::type_info* cppType = nullptr;

  // The member with this DISPID and kind, here or in a base description.
  const MemberDesc* Find(DISPID dispid, MemberKind kind) const;
  // The DISPID of a member name, compared without regard to case; DISPID_UNKNOWN when absent.
  DISPID FindName(std::u16string_view name) const;
  // Finishes the look-up tables; the builder calls it.
  void Index();

 private:
  std::vector<std::pair<uint64_t, const MemberDesc*>> byId_;
  std::vector<std::pair<std::u16string, DISPID>> byName_;
};

// Runs a dispatch call against a described interface: finds the member, checks and converts the
// arguments (by-reference ones passed through or written back), calls it and stores the result.
// A failing member's HRESULT turns into DISP_E_EXCEPTION with pExcepInfo filled from the
// thread's error information when the caller gave pExcepInfo.
HRESULT InvokeDescribed(const InterfaceDesc& desc, void* instance, DISPID dispid, WORD wFlags,
                        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
// GetIDsOfNames over a description: the first name is a member, the others its parameters.
HRESULT GetIDsOfNamesDescribed(const InterfaceDesc& desc, LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId);

// A parameter as the table gives it.
struct Param {
  Param(const char* n) : name(n) {}  // NOLINT: a bare name is the common case
  Param(const char* n, VARTYPE t) : name(n), vt(t) {}
  Param(const char* n, VARTYPE t, uint8_t f) : name(n), vt(t), flags(f) {}
  static Param Retval(const char* n, VARTYPE t = VT_EMPTY) { return Param(n, t, kParamOut | kParamRetval); }
  // A method's last parameter as an [out] one: the caller passes its storage by reference as the
  // last argument, or leaves it out and takes the value as the call's result.
  static Param Out(const char* n, VARTYPE t = VT_EMPTY) {
    return Param(n, t, kParamOut | kParamRetval | kParamRetvalArgument);
  }
  static Param Optional(const char* n, VARTYPE t = VT_EMPTY) {
    return Param(n, t, kParamIn | kParamOptional);
  }
  Param& Default(LONG v);
  Param& Default(double v);
  Param& Default(std::string_view text);

  std::string name;
  VARTYPE vt = VT_EMPTY;
  uint8_t flags = 0;
  std::shared_ptr<const VARIANT> defaultValue;
};

// Carries a call made on a proxy to the object's apartment. `raw[k]` is the address of argument k
// (for a by-value parameter) or the pointer the caller passed (by-reference parameters and the
// return value); `slot` is the method's place in the virtual table.
HRESULT ProxyCall(void* proxy, size_t slot, void** raw);

namespace detail {

template <class T>
struct IsInterfacePtr : std::false_type {};
template <class I>
struct IsInterfacePtr<I*> : std::bool_constant<std::is_base_of_v<IUnknown, I>> {};

// The VARTYPE a C++ value type passes as, and the other VARTYPEs stored the same way.
template <class T>
constexpr VARTYPE DefaultVt() {
  if constexpr (std::is_same_v<T, LONG>)
    return VT_I4;
  else if constexpr (std::is_same_v<T, ULONG>)
    return VT_UI4;
  else if constexpr (std::is_same_v<T, SHORT>)
    return VT_I2;
  else if constexpr (std::is_same_v<T, USHORT>)
    return VT_UI2;
  else if constexpr (std::is_same_v<T, BYTE>)
    return VT_UI1;
  else if constexpr (std::is_same_v<T, CHAR>)
    return VT_I1;
  else if constexpr (std::is_same_v<T, LONGLONG>)
    return VT_I8;
  else if constexpr (std::is_same_v<T, ULONGLONG>)
    return VT_UI8;
  else if constexpr (std::is_same_v<T, FLOAT>)
    return VT_R4;
  else if constexpr (std::is_same_v<T, DOUBLE>)
    return VT_R8;
  else if constexpr (std::is_same_v<T, BSTR>)
    return VT_BSTR;
  else if constexpr (std::is_same_v<T, VARIANT>)
    return VT_VARIANT;
  else if constexpr (std::is_same_v<T, SAFEARRAY*>)
    return static_cast<VARTYPE>(VT_ARRAY | VT_VARIANT);
  else if constexpr (IsInterfacePtr<T>::value) {
    using I = std::remove_pointer_t<T>;
    return std::is_base_of_v<IDispatch, I> ? VT_DISPATCH : VT_UNKNOWN;
  } else {
    static_assert(sizeof(T) == 0, "no automation type for this C++ type");
    return VT_EMPTY;
  }
}

// Whether a VARTYPE given in the table is stored like the C++ type.
template <class T>
constexpr bool Compatible(VARTYPE vt) {
  constexpr VARTYPE d = DefaultVt<T>();
  if (vt == d) return true;
  if constexpr (std::is_same_v<T, LONG>) return vt == VT_INT || vt == VT_ERROR || vt == VT_HRESULT;
  if constexpr (std::is_same_v<T, ULONG>) return vt == VT_UINT;
  if constexpr (std::is_same_v<T, DOUBLE>) return vt == VT_DATE;
  if constexpr (std::is_same_v<T, SHORT>) return vt == VT_BOOL;
  if constexpr (std::is_same_v<T, SAFEARRAY*>) return (vt & VT_ARRAY) != 0;
  if constexpr (IsInterfacePtr<T>::value) return vt == VT_UNKNOWN || vt == VT_DISPATCH;
  return false;
}

template <class T>
constexpr IID InterfaceIidOf() {
  if constexpr (IsInterfacePtr<T>::value)
    return std::remove_pointer_t<T>::kIID;
  else
    return IID{};
}

// A C++ parameter: a value, or a pointer to a value (out / in-out).
template <class T>
struct ParamShape {
  static constexpr bool byRef = !std::is_same_v<T, BSTR> && !std::is_same_v<T, SAFEARRAY*> &&
                                !IsInterfacePtr<T>::value && std::is_pointer_v<T>;
  using Value = std::conditional_t<byRef, std::remove_pointer_t<T>, T>;
};

template <class T>
T ArgAs(VARIANT& v) {
  if constexpr (ParamShape<T>::byRef) {
    return static_cast<T>(v.byref);
  } else if constexpr (std::is_same_v<T, VARIANT>) {
    return v;
  } else if constexpr (IsInterfacePtr<T>::value) {
    return static_cast<T>(v.punkVal);
  } else if constexpr (std::is_same_v<T, BSTR>) {
    return v.bstrVal;
  } else if constexpr (std::is_same_v<T, SAFEARRAY*>) {
    return v.parray;
  } else {
    T value;
    std::memcpy(&value, &v.llVal, sizeof(T));
    return value;
  }
}

template <class MemberPtr>
struct MemberTraits;
template <class C, class... A>
struct MemberTraits<HRESULT (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};

template <class I, auto Mfp, bool HasRetval, size_t... K>
HRESULT CallMember(void* instance, VARIANT* args, void* retval, std::index_sequence<K...>) {
  using Args = typename MemberTraits<decltype(Mfp)>::Args;
  auto* self = static_cast<I*>(instance);
  if constexpr (HasRetval) {
    using R = std::tuple_element_t<sizeof...(K), Args>;
    return (self->*Mfp)(ArgAs<std::tuple_element_t<K, Args>>(args[K])..., static_cast<R>(retval));
  } else {
    return (self->*Mfp)(ArgAs<std::tuple_element_t<K, Args>>(args[K])...);
  }
}

template <class I, auto Mfp, bool HasRetval>
HRESULT Thunk(void* instance, VARIANT* args, void* retval) {
  constexpr size_t n = MemberTraits<decltype(Mfp)>::arity - (HasRetval ? 1 : 0);
  return CallMember<I, Mfp, HasRetval>(instance, args, retval, std::make_index_sequence<n>());
}

// The place of a virtual method in its class's table, read from the pointer to member as the
// C++ ABI of this platform lays it out (virtual: the table offset, marked by the low bit).
template <class M>
int VtableSlot(M mfp) {
  static_assert(sizeof(M) == 2 * sizeof(void*), "unexpected pointer-to-member layout");
  struct {
    uintptr_t ptr;
    ptrdiff_t adj;
  } rep;
  std::memcpy(&rep, &mfp, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
  if (!(rep.adj & 1)) return -1;
  return static_cast<int>(rep.ptr / sizeof(void*));
#else
  if (!(rep.ptr & 1)) return -1;
  return static_cast<int>((rep.ptr - 1) / sizeof(void*));
#endif
}

template <class T>
void* RawOf(T& a) {
  if constexpr (ParamShape<T>::byRef)
    return const_cast<void*>(static_cast<const void*>(a));
  else
    return static_cast<void*>(&a);
}

template <class Sig>
struct ProxyEntryOf;
template <class C, class... A>
struct ProxyEntryOf<HRESULT (C::*)(A...)> {
  template <auto Mfp>
  static HRESULT Entry(void* self, A... a) {
    static const size_t slot = static_cast<size_t>(VtableSlot(Mfp));
    void* raw[sizeof...(A) + 1] = {RawOf<A>(a)..., nullptr};
    return ProxyCall(self, slot, raw);
  }
};

// The shape of one C++ parameter, for the builder's checks.
struct CppParam {
  VARTYPE defaultVt;
  bool byRef;
  bool (*compatible)(VARTYPE);
  IID iid;
};

template <class T>
CppParam DescribeCppParam() {
  using Shape = ParamShape<T>;
  using V = typename Shape::Value;
  return CppParam{DefaultVt<V>(), Shape::byRef, [](VARTYPE vt) { return Compatible<V>(vt); },
                  InterfaceIidOf<V>()};
}

template <class Tuple, size_t... K>
std::vector<CppParam> DescribeCppParams(std::index_sequence<K...>) {
  return {DescribeCppParam<std::tuple_element_t<K, Tuple>>()...};
}

template <auto Mfp>
std::vector<CppParam> CppParamsOf() {
  using Traits = MemberTraits<decltype(Mfp)>;
  return DescribeCppParams<typename Traits::Args>(std::make_index_sequence<Traits::arity>());
}

// Builds one member from the C++ parameters and the table's parameters; throws std::logic_error
// when they disagree (a fault of the table, found when the description is first built).
MemberDesc MakeMember(DISPID dispid, std::string_view name, MemberKind kind, const std::vector<CppParam>& cpp,
                      std::initializer_list<Param> params, bool* hasRetval);

}  // namespace detail

template <class I>
class InterfaceBuilder {
 public:
  explicit InterfaceBuilder(std::string_view name, InterfaceKind kind = InterfaceKind::Dual,
                            const InterfaceDesc* base = nullptr) {
    desc_.iid = I::kIID;
    desc_.name = std::string(name);
    desc_.kind = kind;
    desc_.base = base;
    desc_.toUnknown = [](void* instance) -> IUnknown* { return static_cast<I*>(instance); };
    desc_.cppType = &typeid(I);
    desc_.dispatchBased = std::is_base_of_v<IDispatch, I>;
  }

  template <auto Mfp>
  InterfaceBuilder& Method(DISPID dispid, std::string_view name, std::initializer_list<Param> params = {}) {
    return Add<Mfp>(dispid, name, MemberKind::Method, params);
  }
  template <auto Mfp>
  InterfaceBuilder& PropGet(DISPID dispid, std::string_view name, std::initializer_list<Param> params = {}) {
    return Add<Mfp>(dispid, name, MemberKind::PropertyGet, params);
  }
  template <auto Mfp>
  InterfaceBuilder& PropPut(DISPID dispid, std::string_view name, std::initializer_list<Param> params = {}) {
    return Add<Mfp>(dispid, name, MemberKind::PropertyPut, params);
  }
  template <auto Mfp>
  InterfaceBuilder& PropPutRef(DISPID dispid, std::string_view name,
                               std::initializer_list<Param> params = {}) {
    return Add<Mfp>(dispid, name, MemberKind::PropertyPutRef, params);
  }
  InterfaceBuilder& Help(std::string_view text) {
    (desc_.members.empty() ? desc_.helpString : desc_.members.back().helpString) = std::string(text);
    return *this;
  }
  InterfaceBuilder& Hidden() {
    desc_.hidden = true;
    return *this;
  }
  InterfaceDesc Build() {
    desc_.Index();
    return std::move(desc_);
  }

 private:
  template <auto Mfp>
  InterfaceBuilder& Add(DISPID dispid, std::string_view name, MemberKind kind,
                        std::initializer_list<Param> params) {
    static_assert(std::is_base_of_v<typename detail::MemberTraits<decltype(Mfp)>::Class, I>,
                  "the method belongs to another interface");
    bool hasRetval = false;
    MemberDesc m = detail::MakeMember(dispid, name, kind, detail::CppParamsOf<Mfp>(), params, &hasRetval);
    m.vtableSlot = detail::VtableSlot(Mfp);
    if (m.vtableSlot < 0) throw std::logic_error(std::string(name) + ": not a virtual method");
    m.proxyEntry = reinterpret_cast<ProxyEntry>(&detail::ProxyEntryOf<decltype(Mfp)>::template Entry<Mfp>);
    using Traits = detail::MemberTraits<decltype(Mfp)>;
    if constexpr (Traits::arity > 0) {
      using Last = std::tuple_element_t<Traits::arity - 1, typename Traits::Args>;
      if constexpr (std::is_pointer_v<Last>) {
        m.thunk = hasRetval ? &detail::Thunk<I, Mfp, true> : &detail::Thunk<I, Mfp, false>;
        desc_.members.push_back(std::move(m));
        return *this;
      }
    }
    m.thunk = &detail::Thunk<I, Mfp, false>;
    desc_.members.push_back(std::move(m));
    return *this;
  }

  InterfaceDesc desc_;
};

// Dispatch-only interfaces (event interfaces) have members without C++ methods.
class DispInterfaceBuilder {
 public:
  DispInterfaceBuilder(const IID& iid, std::string_view name);
  // Parameters need their VARTYPE here, as there is no C++ signature to read.
  DispInterfaceBuilder& Method(DISPID dispid, std::string_view name, std::initializer_list<Param> params = {},
                               VARTYPE retvalType = VT_EMPTY);
  DispInterfaceBuilder& Help(std::string_view text);
  DispInterfaceBuilder& Hidden();
  InterfaceDesc Build();

 private:
  InterfaceDesc desc_;
};

}  // namespace skarn::com
