/*
 * Encodes and decodes the bytes of calls between apartments. WireWriter appends
 * least-significant-first integers, length-prefixed byte runs, strings, arrays and VARIANTs to a
 * growing buffer, and WireReader walks the same grammar back over a borrowed buffer. A plain value
 * carries no type tag, while a VARIANT sends its VARTYPE first, so reader and writer must make the
 * same calls in the same order with the same types. Interface pointers go out through Marshaller
 * as encoded ObjectRefs made for the writer's peer, and come back through Marshaller::Unmarshal.
 * Reader failure is sticky, and nesting depth and array sizes are bounded before anything is
 * allocated.
 */
#include "platform/com/Wire.h"

#include <cstring>
#include <limits>

#include "platform/com/Marshaller.h"
#include "platform/com/SafeArray.h"

namespace skarn::com {

namespace {

// The reader refuses more dimensions than this before it sizes the bounds vector from the sent
// count.
constexpr uint32_t kMaxDims = 32;
// Checked against m_depth before each nested Value and each by-reference variant. Because the
// check comes before the increment, at most kMaxDepth + 1 levels nest.
constexpr int kMaxDepth = 16;  // arrays of variants holding arrays ...
// Bounds the product of all dimensions, checked after each one. For example, 4096 x 4096 equals
// the limit and passes, while 4096 x 4097 is refused.
constexpr uint32_t kMaxElements = 1u << 24;
constexpr size_t kMinElementBytes = 4;  // a string's or a variant's u32 (numbers take 8)

// An interface is marshaled as the caller's IID when one is given and is not a value-initialized
// IID. Otherwise it uses IDispatch for VT_DISPATCH and IUnknown for every other type.
const IID& DefaultIid(VARTYPE vt, const IID* iid) {
  if (iid && *iid != IID{}) return *iid;
  return vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
}

}  // namespace

// Serves both the writer and the reader as the list of types that may cross: 0 means refused,
// except for VT_EMPTY and VT_NULL, which carry no bytes. Every array type, whatever its element,
// is stored as one SAFEARRAY pointer.
size_t WireStorageSize(VARTYPE vt) {
  if (vt & VT_ARRAY) return sizeof(SAFEARRAY*);
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return 0;
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
    case VT_HRESULT:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(IUnknown*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

// ---- writing ----

void WireWriter::U32(uint32_t v) {
  // Least significant byte first, so 0x01020304 goes out as 04 03 02 01 whatever the host.
  for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void WireWriter::U64(uint64_t v) {
  for (int i = 0; i < 8; ++i) m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void WireWriter::Guid(const GUID& g) {
  uint8_t bytes[16];
  uint8_t* p = bytes;
  PutGuid(p, g);
  m_out.insert(m_out.end(), bytes, bytes + 16);
}

// The length prefix is the size truncated to 32 bits, and a zero size writes only the prefix.
void WireWriter::Bytes(const void* data, size_t size) {
  U32(static_cast<uint32_t>(size));
  auto* b = static_cast<const uint8_t*>(data);
  if (size) m_out.insert(m_out.end(), b, b + size);
}

// A string is its byte length followed by its UTF-16 bytes, e.g. "ab" is the prefix 4 and then
// four bytes. An empty string writes the prefix 0.
void WireWriter::Bstr(BSTR s) {
  if (!s) {
    U32(0xFFFFFFFF);  // null, as distinct from the empty string
    return;
  }
  Bytes(s, SysStringByteLen(s));
}

HRESULT WireWriter::Value(VARTYPE vt, const void* storage, const IID* iid) {
  if (vt & VT_BYREF) return DISP_E_BADVARTYPE;
  if (vt & VT_ARRAY) {
    SAFEARRAY* sa = *static_cast<SAFEARRAY* const*>(storage);
    // A null array is a dimension count of 0, which the reader turns back into a null SAFEARRAY*.
    if (!sa) {
      U32(0);
      return S_OK;
    }
    VARTYPE element = static_cast<VARTYPE>(vt & ~VT_ARRAY);
    UINT dims = SafeArrayGetDim(sa);
    U32(dims);
    size_t count = 1;
    for (UINT d = 1; d <= dims; ++d) {
      LONG lo = 0;
      LONG hi = -1;
      // These defaults make a dimension whose bounds cannot be read count as 0 elements (lo 0, hi
      // -1).
      SafeArrayGetLBound(sa, d, &lo);
      SafeArrayGetUBound(sa, d, &hi);
      // In 64 bits: an empty dimension may span the whole range of a LONG.
      auto elements = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo + 1);
      U32(static_cast<uint32_t>(lo));
      U32(elements);
      // Each dimension goes out as its lower bound, then its element count; bounds 1..3 give lo 1
      // and 3 elements. count is the product over all dimensions.
      count *= elements;
    }
    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(sa, &data);
    if (FAILED(hr)) return hr;
    // Elements go out in the array's flat memory order, one element size apart, and interfaces use
    // the default IID. The reader rebuilds an array with the same bounds, so the order matches.
    // The loop stops at the first failure, but the data lock is still released below.
    for (size_t i = 0; i < count && SUCCEEDED(hr); ++i)
      hr = Value(element, static_cast<const uint8_t*>(data) + i * SafeArrayGetElemsize(sa), nullptr);
    SafeArrayUnaccessData(sa);
    return hr;
  }
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return S_OK;
    case VT_BSTR:
      Bstr(*static_cast<const BSTR*>(storage));
      return S_OK;
    case VT_VARIANT:
      return Variant(*static_cast<const VARIANT*>(storage));
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* p = *static_cast<IUnknown* const*>(storage);
      if (!p) {
        // A null interface is an empty byte run, which the reader decodes as a null pointer.
        U32(0);
        return S_OK;
      }
      ObjectRef ref;
      // The reference is made for m_peer, the process the bytes go to. If marshaling fails,
      // nothing is written for this value.
      HRESULT hr = Marshaller::MarshalForPeer(p, DefaultIid(vt, iid), m_peer, &ref);
      if (FAILED(hr)) return hr;
      uint8_t bytes[ObjectRef::kSize];
      ref.Encode(bytes);
      Bytes(bytes, sizeof bytes);
      return S_OK;
    }
    default: {
      size_t size = WireStorageSize(vt);
      if (size == 0) return DISP_E_BADVARTYPE;
      // Every number takes 8 bytes whatever its size: its storage is copied into a zeroed 64-bit
      // word, so a VT_I2 fills 2 of the 8 bytes and the rest stay zero.
      uint64_t bits = 0;
      std::memcpy(&bits, storage, size);
      U64(bits);
      return S_OK;
    }
  }
}

HRESULT WireWriter::Variant(const VARIANT& v) {
  // The type goes out as stored, VT_BYREF included, so the reader can report it through sentType.
  U32(v.vt);
  if (v.vt & VT_BYREF) {
    if (!v.byref) return E_POINTER;
    // A by-reference variant sends the value it points to, e.g. VT_I4|VT_BYREF sends the LONG.
    // VT_VARIANT|VT_BYREF reaches Variant again for the inner variant.
    return Value(static_cast<VARTYPE>(v.vt & ~VT_BYREF), v.byref);
  }
  // A VARIANT whose own type is VT_VARIANT holds no value, so only a reference to a variant may
  // nest.
  if (v.vt == VT_VARIANT) return DISP_E_BADVARTYPE;
  // All value members of a VARIANT share storage at llVal, so that one address serves as the
  // storage for every type.
  return Value(v.vt, &v.llVal);
}

// ---- reading ----

bool WireReader::Take(void* out, size_t n) {
  // Comparing against the remaining size, rather than computing m_pos + n, cannot overflow. Once a
  // read fails, every later read also fails and zero-fills its output, so callers can read several
  // fields and check m_failed once.
  if (m_failed || m_in.size() - m_pos < n) {
    m_failed = true;
    std::memset(out, 0, n);
    return false;
  }
  std::memcpy(out, m_in.data() + m_pos, n);
  m_pos += n;
  return true;
}

uint32_t WireReader::U32() {
  uint8_t b[4];
  if (!Take(b, 4)) return 0;
  // The top byte is widened before the shift: promoted to int and shifted by 24, a byte of 0x80 or
  // more would overflow.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint64_t WireReader::U64() {
  // Low word first, matching the writer's least-significant-first order.
  uint64_t lo = U32();
  uint64_t hi = U32();
  return lo | (hi << 32);
}

GUID WireReader::Guid() {
  uint8_t b[16];
  // On truncated input the bytes are zeroed and m_failed is set, so the GUID is decoded from
  // zeros.
  Take(b, 16);
  const uint8_t* p = b;
  return GetGuid(p);
}

bool WireReader::Bytes(std::vector<uint8_t>* out, size_t max) {
  uint32_t n = U32();
  // max bounds the length before anything is copied; interface values pass ObjectRef::kSize. A
  // length beyond max or beyond the remaining input fails the reader.
  if (m_failed || n > max || m_in.size() - m_pos < n) {
    m_failed = true;
    return false;
  }
  out->assign(m_in.begin() + m_pos, m_in.begin() + m_pos + n);
  m_pos += n;
  return true;
}

BSTR WireReader::Bstr() {
  uint32_t n = U32();
  // The all-ones marker stands for a null string and does not fail the reader. A failed length
  // read also returns null, and m_failed tells the two apart.
  if (m_failed || n == 0xFFFFFFFF) return nullptr;
  // UTF-16 text has an even byte count, so an odd length is malformed.
  if (n % 2 || m_in.size() - m_pos < n) {
    m_failed = true;
    return nullptr;
  }
  // A zero length makes an empty string, which stays distinct from null.
  BSTR s = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_in.data() + m_pos), n);
  m_pos += n;
  return s;
}

HRESULT WireReader::Value(VARTYPE vt, void* storage, const IID* iid) {
  if (vt & VT_BYREF) return DISP_E_BADVARTYPE;
  // m_depth is restored on every return, so it counts nesting only and sibling values do not add
  // up.
  if (m_depth > kMaxDepth) return RPC_E_INVALID_DATA;
  ++m_depth;
  HRESULT hr = ValueAt(vt, storage, iid);
  --m_depth;
  return hr;
}

HRESULT WireReader::ValueAt(VARTYPE vt, void* storage, const IID* iid) {
  if (vt & VT_ARRAY) {
    auto** out = static_cast<SAFEARRAY**>(storage);
    *out = nullptr;
    uint32_t dims = U32();
    // A null array and a truncated dimension count both read as 0, and m_failed tells them apart.
    if (dims == 0) return m_failed ? RPC_E_INVALID_DATA : S_OK;
    if (dims > kMaxDims) return RPC_E_INVALID_DATA;
    std::vector<SAFEARRAYBOUND> bounds(dims);
    size_t count = 1;
    for (auto& b : bounds) {
      b.lLbound = static_cast<LONG>(U32());
      b.cElements = U32();
      // Checking after every multiplication keeps the running product at most kMaxElements times
      // one 32-bit count, which is below 2^56.
      count *= b.cElements;
      if (count > kMaxElements) return RPC_E_INVALID_DATA;
      // The upper bound must be a LONG too.
      if (static_cast<int64_t>(b.lLbound) + b.cElements - 1 > std::numeric_limits<LONG>::max())
        return RPC_E_INVALID_DATA;
    }
    // Truncated bounds read as zeros and could pass the checks above, so failure is tested once
    // after all of them.
    if (m_failed) return RPC_E_INVALID_DATA;
    // Every element takes at least kMinElementBytes: more than the payload holds is refused
    // before the array is made, so a few bytes cannot make a huge array.
    if (count > (m_in.size() - m_pos) / kMinElementBytes) return RPC_E_INVALID_DATA;
    VARTYPE element = static_cast<VARTYPE>(vt & ~VT_ARRAY);
    // The element count was already checked against the remaining bytes: 12 elements need at least
    // 48 bytes left, so a 40-byte remainder is refused before this allocation.
    SAFEARRAY* sa = SafeArrayCreate(element, dims, bounds.data());
    if (!sa) return E_OUTOFMEMORY;
    void* data = nullptr;
    SafeArrayAccessData(sa, &data);
    HRESULT hr = S_OK;
    for (size_t i = 0; i < count && SUCCEEDED(hr); ++i)
      hr = Value(element, static_cast<uint8_t*>(data) + i * SafeArrayGetElemsize(sa), nullptr);
    SafeArrayUnaccessData(sa);
    if (FAILED(hr)) {
      // Destroying the array also releases the elements already read, so on failure the caller has
      // nothing to free.
      SafeArrayDestroy(sa);
      return hr;
    }
    *out = sa;
    return S_OK;
  }
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return S_OK;
    case VT_BSTR:
      *static_cast<BSTR*>(storage) = Bstr();
      // A sent null string gives S_OK with a null BSTR; only a short or odd-length payload fails.
      return m_failed ? RPC_E_INVALID_DATA : S_OK;
    case VT_VARIANT:
      return Variant(static_cast<VARIANT*>(storage));
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      auto** out = static_cast<IUnknown**>(storage);
      *out = nullptr;
      std::vector<uint8_t> bytes;
      if (!Bytes(&bytes, ObjectRef::kSize)) return RPC_E_INVALID_DATA;
      // An empty run is the writer's null interface.
      if (bytes.empty()) return S_OK;
      auto ref = ObjectRef::Decode(bytes.data(), bytes.size());
      if (!ref) return RPC_E_INVALID_DATA;
      return Marshaller::Unmarshal(*ref, DefaultIid(vt, iid), reinterpret_cast<void**>(out));
    }
    default: {
      size_t size = WireStorageSize(vt);
      if (size == 0) return DISP_E_BADVARTYPE;
      // The full 8-byte word the writer sent is read, but only the type's storage size is copied
      // out. Truncated input leaves the storage untouched.
      uint64_t bits = U64();
      if (m_failed) return RPC_E_INVALID_DATA;
      std::memcpy(storage, &bits, size);
      return S_OK;
    }
  }
}

HRESULT WireReader::Variant(VARIANT* out, VARTYPE* sentType) {
  // Initialized first, so a failed read leaves a VT_EMPTY variant that the caller can clear.
  VariantInit(out);
  VARTYPE vt = static_cast<VARTYPE>(U32());
  if (m_failed) return RPC_E_INVALID_DATA;
  // The sent type is reported before validation, so the caller sees it even when the read then
  // fails.
  if (sentType) *sentType = vt;
  VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
  if (base == VT_VARIANT) {
    if (!(vt & VT_BYREF)) return RPC_E_INVALID_DATA;
    // A reference to a variant nests like an array does: counted against the same depth.
    if (m_depth > kMaxDepth) return RPC_E_INVALID_DATA;
    ++m_depth;
    // The inner variant fills out directly, so a reference to a variant arrives flattened to its
    // value.
    HRESULT hr = Variant(out);
    --m_depth;
    return hr;
  }
  // Types unknown to WireStorageSize are refused; VT_EMPTY and VT_NULL pass with no bytes.
  if (WireStorageSize(base) == 0 && base != VT_EMPTY && base != VT_NULL) return DISP_E_BADVARTYPE;
  HRESULT hr = Value(base, &out->llVal);
  if (FAILED(hr)) return hr;
  // vt is set only after success and without VT_BYREF, so a failed read leaves the variant
  // VT_EMPTY.
  out->vt = base;
  return S_OK;
}

}  // namespace skarn::com
