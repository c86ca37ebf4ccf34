// Decodes arbitrary bytes as a peer process's component-object traffic. The first byte picks what
// the rest is:
//   0: an object reference, decoded directly and through CoUnmarshalInterface on a stream;
//   1: a run of automation values (variants), each written again and read back to the same bytes;
//   2: the body of a call on an object of this process (after its pid and oid): interface, form
//      and arguments, served as a call from another apartment;
//   3: a reference-count request on that object (after its action: pid and oid filled in);
//   4: an activation request.
// Damaged bytes must give an error (RPC_E_INVALID_DATA and the like), never a crash, an overrun,
// a huge allocation or a hang.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/com/Atl.h"
#include "platform/com/Marshaller.h"
#include "platform/com/ObjectExporter.h"
#include "platform/com/Wire.h"

CComModule _Module;

struct IProbe : public IDispatch {
  SKARN_IID("0E6B52A0-7C1D-4F3A-9E21-5B8C0D1F2A30");
  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) PURE;
  STDMETHOD(get_Name)(BSTR* name) PURE;
  STDMETHOD(put_Name)(BSTR name) PURE;
  STDMETHOD(Swap)(LONG* number, BSTR* text) PURE;
  STDMETHOD(Echo)(VARIANT value, VARIANT* result) PURE;
  STDMETHOD(Keep)(IUnknown* object) PURE;
  STDMETHOD(DaysAfter)(DATE start, LONG days, DATE* result) PURE;
};

inline constexpr CLSID CLSID_Probe = skarn::com::MakeGuid("0E6B52A1-7C1D-4F3A-9E21-5B8C0D1F2A30");
inline constexpr GUID LIBID_ProbeLib = skarn::com::MakeGuid("0E6B52A2-7C1D-4F3A-9E21-5B8C0D1F2A30");

class CProbe : public CComObjectRootEx<CComSingleThreadModel>,
               public CComCoClass<CProbe, &CLSID_Probe>,
               public IDispatchImpl<IProbe, &IProbe::kIID, &LIBID_ProbeLib> {
 public:
  DECLARE_NO_REGISTRY()

  BEGIN_COM_MAP(CProbe)
  COM_INTERFACE_ENTRY(IProbe)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) override {
    *sum = static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    return S_OK;
  }
  STDMETHOD(get_Name)(BSTR* name) override { return m_name.CopyTo(name); }
  STDMETHOD(put_Name)(BSTR name) override {
    m_name = static_cast<LPCOLESTR>(name);
    return S_OK;
  }
  STDMETHOD(Swap)(LONG* number, BSTR* text) override {
    LONG n = *number;
    *number = static_cast<LONG>(SysStringLen(*text));
    SysFreeString(*text);
    *text = skarn::com::AllocBstr(std::string_view(std::to_string(n)));
    return S_OK;
  }
  STDMETHOD(Echo)(VARIANT value, VARIANT* result) override { return VariantCopy(result, &value); }
  STDMETHOD(Keep)(IUnknown*) override { return S_OK; }
  STDMETHOD(DaysAfter)(DATE start, LONG days, DATE* result) override {
    *result = start + days;
    return S_OK;
  }

  CComBSTR m_name;
};

namespace {

using skarn::com::Marshaller;
using skarn::com::ObjectRef;
using skarn::com::WireReader;
using skarn::com::WireWriter;

const skarn::com::InterfaceDesc& DescribeIProbe() {
  using skarn::com::Param;
  static const auto desc =
      skarn::com::InterfaceBuilder<IProbe>("IProbe")
          .Method<&IProbe::Add>(1, "Add", {Param("a"), Param("b"), Param::Retval("sum")})
          .PropGet<&IProbe::get_Name>(2, "Name", {Param("name")})
          .PropPut<&IProbe::put_Name>(2, "Name", {Param("name")})
          .Method<&IProbe::Swap>(3, "Swap", {Param("number"), Param("text")})
          .Method<&IProbe::Echo>(4, "Echo", {Param("value"), Param::Retval("result")})
          .Method<&IProbe::Keep>(5, "Keep", {Param("object")})
          .Method<&IProbe::DaysAfter>(
              6, "DaysAfter", {Param("start", VT_DATE), Param("days"), Param::Retval("result", VT_DATE)})
          .Build();
  return desc;
}

const skarn::com::TypeLibDesc& ProbeTypeLib() {
  static const skarn::com::TypeLibDesc lib{
      LIBID_ProbeLib,
      "ProbeLib",
      1,
      0,
      0,
      "Probe 1.0 Type Library",
      {&DescribeIProbe()},
      {{CLSID_Probe, "Probe", "Probe Class", &DescribeIProbe(), nullptr}}};
  return lib;
}

const skarn::com::TypeLibRegistration s_probeLib(ProbeTypeLib());

std::filesystem::path& home() {
  static std::filesystem::path path;
  return path;
}

void removeHome() {
  std::error_code ec;
  std::filesystem::remove_all(home(), ec);
}

// The object the calls go to, listed with the exporter; listed again when damaged traffic made
// it drop out (a forged release of its references).
struct Target {
  CComPtr<IProbe> object;
  uint64_t oid = 0;
};

Target& target() {
  static Target t;
  return t;
}

void exportTarget() {
  Target& t = target();
  DWORD thread = 0;
  if (t.object && skarn::com::ObjectExporter::Get().ThreadOf(t.oid, &thread)) return;
  if (!t.object) {
    CComObject<CProbe>* probe = nullptr;
    if (FAILED(CComObject<CProbe>::CreateInstance(&probe))) std::abort();
    t.object = probe;
  }
  ObjectRef ref;
  if (FAILED(Marshaller::MarshalWith(t.object, IProbe::kIID, skarn::com::RefCredit::Table, &ref)))
    std::abort();
  t.oid = ref.oid;
}

void setUp() {
  char pattern[] = "/tmp/skarn-comfuzz-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  home() = pattern;
  ::setenv("SKARN_HOME", pattern, 1);
  std::atexit(removeHome);
  if (FAILED(CoInitialize(nullptr))) std::abort();
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putU64(std::vector<uint8_t>& out, uint64_t v) {
  putU32(out, static_cast<uint32_t>(v));
  putU32(out, static_cast<uint32_t>(v >> 32));
}

void objectReference(std::vector<uint8_t> bytes, bool ours) {
  if (ours && bytes.size() >= 12) {  // a reference naming this process (its pid is new each run)
    for (int i = 0; i < 4; ++i) {
      bytes[4 + i] = static_cast<uint8_t>(Marshaller::OwnSlot() >> (8 * i));
      bytes[8 + i] = static_cast<uint8_t>(Marshaller::OwnPid() >> (8 * i));
    }
  }
  if (auto ref = ObjectRef::Decode(bytes.data(), bytes.size())) {
    uint8_t again[ObjectRef::kSize];
    ref->Encode(again);
    auto back = ObjectRef::Decode(again, sizeof again);
    if (!back || std::memcmp(again, bytes.data(), ObjectRef::kSize) != 0) std::abort();
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) std::abort();
  if (!bytes.empty()) {
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) std::abort();
  IUnknown* unknown = nullptr;
  if (SUCCEEDED(CoUnmarshalInterface(stream, IID_NULL, reinterpret_cast<void**>(&unknown))) && unknown)
    unknown->Release();
  stream->Release();
}

bool holdsInterface(const VARIANT& v) {
  VARTYPE base = static_cast<VARTYPE>(v.vt & ~VT_ARRAY);
  if (base == VT_UNKNOWN || base == VT_DISPATCH) return true;
  if (!(v.vt & VT_ARRAY) || base != VT_VARIANT || !v.parray) return false;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(v.parray, &data))) return true;
  size_t count = 1;
  for (UINT d = 1; d <= SafeArrayGetDim(v.parray); ++d) {
    LONG lo = 0;
    LONG hi = -1;
    SafeArrayGetLBound(v.parray, d, &lo);
    SafeArrayGetUBound(v.parray, d, &hi);
    // An empty dimension at the lowest bound has an upper bound a LONG cannot hold: it wraps, and
    // the count of 2^32 it gives wraps to 0 in 32 bits.
    count *= static_cast<uint32_t>(static_cast<int64_t>(hi) - lo + 1);
  }
  bool found = false;
  for (size_t i = 0; i < count && !found; ++i) found = holdsInterface(static_cast<const VARIANT*>(data)[i]);
  SafeArrayUnaccessData(v.parray);
  return found;
}

// Each variant read is written again; that form must read back and write to the same bytes.
void values(const std::vector<uint8_t>& bytes) {
  WireReader r(bytes);
  for (int i = 0; i < 16; ++i) {
    CComVariant v;
    if (FAILED(r.Variant(&v))) return;
    if (holdsInterface(v)) continue;
    WireWriter once(Marshaller::OwnSlot());
    if (FAILED(once.Variant(v))) std::abort();
    auto first = once.Take();
    WireReader again(first);
    CComVariant back;
    if (FAILED(again.Variant(&back))) std::abort();
    WireWriter twice(Marshaller::OwnSlot());
    if (FAILED(twice.Variant(back))) std::abort();
    if (twice.Take() != first) std::abort();
  }
}

void call(skarn::ipc::Op op, std::vector<uint8_t> payload) {
  std::vector<uint8_t> reply;
  Marshaller::Call(Marshaller::OwnSlot(), op, std::move(payload), &reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  if (size == 0) return 0;
  exportTarget();
  std::vector<uint8_t> rest(data + 1, data + size);
  std::vector<uint8_t> payload;
  switch (data[0] & 0x7) {
    case 0:
      objectReference(std::move(rest), data[0] & 0x80);
      break;
    case 1:
      values(rest);
      break;
    case 2:
      putU32(payload, Marshaller::OwnPid());
      putU64(payload, target().oid);
      payload.insert(payload.end(), rest.begin(), rest.end());
      call(skarn::ipc::Op::ComCall, std::move(payload));
      break;
    case 3:
      payload.assign(rest.begin(), rest.begin() + std::min<size_t>(rest.size(), 4));
      putU32(payload, Marshaller::OwnPid());
      putU64(payload, target().oid);
      if (rest.size() > 4) payload.insert(payload.end(), rest.begin() + 4, rest.end());
      call(skarn::ipc::Op::ComRefs, std::move(payload));
      break;
    case 4:
      call(skarn::ipc::Op::ComActivate, std::move(rest));
      break;
    default:
      break;
  }
  return 0;
}
