/*
 * Formats Windows-style printf strings into a std::string, taking arguments from a va_list or from
 * a span of FormatArg. run walks the format, parses each directive into a Spec (flags, width,
 * precision, size prefix) and calls convert. convert pulls arguments through an ArgSource:
 * VaListSource reads raw varargs at the prefix's width, while SpanSource takes the next FormatArg
 * and converts it to the kind asked for. Integers are narrowed to the prefix's width and printed
 * through snprintf, text is truncated and padded here, and %n takes its pointer without writing
 * through it.
 */
#include "platform/base/WinFormat.h"

#include <cstdio>
#include <cstring>
#include <list>

#include "platform/base/Utf.h"

namespace skarn {

// Doubles truncate toward zero (2.9 gives 2) and pointers give their address; text gives 0.
int64_t FormatArg::integer() const {
  switch (m_kind) {
    case Kind::Int:
    case Kind::UInt:
      return m_int;
    case Kind::Double:
      return static_cast<int64_t>(m_double);
    case Kind::Pointer:
      return static_cast<int64_t>(reinterpret_cast<uintptr_t>(m_pointer));
    default:
      return 0;
  }
}

double FormatArg::real() const {
  switch (m_kind) {
    case Kind::Double:
      return m_double;
    case Kind::Int:
      return static_cast<double>(m_int);
    case Kind::UInt:
      // UInt values share the signed field, so they are read back as unsigned: stored bits of -1
      // give about 1.8e19, not -1.
      return static_cast<double>(static_cast<uint64_t>(m_int));
    default:
      return 0.0;
  }
}

const void* FormatArg::pointer() const {
  switch (m_kind) {
    case Kind::Pointer:
      return m_pointer;
    case Kind::Text:
      return m_text;
    case Kind::WideText:
      return m_wide;
    case Kind::Int:
    case Kind::UInt:
      // An integer argument given for %p is taken as an address.
      return reinterpret_cast<const void*>(static_cast<uintptr_t>(m_int));
    default:
      return nullptr;
  }
}

namespace {

// Argument width named by a conversion's size prefix.
enum class Size { Default, Char, Short, Long32, Int64, PointerSized, LongDouble };

class ArgSource {
 public:
  virtual ~ArgSource() = default;
  virtual int64_t nextInt(Size size) = 0;  // raw bits, sign-extended from the source type
  virtual double nextDouble(Size size) = 0;
  virtual const char* nextText() = 0;
  virtual const char16_t* nextWide() = 0;
  virtual const void* nextPointer() = 0;
};

class VaListSource final : public ArgSource {
 public:
  // Works on a copy, so the caller's va_list is left as it was.
  explicit VaListSource(va_list args) { va_copy(m_args, args); }
  ~VaListSource() override { va_end(m_args); }
  int64_t nextInt(Size size) override {
    switch (size) {
      case Size::Int64:
        return va_arg(m_args, long long);
      case Size::PointerSized:
        return static_cast<int64_t>(va_arg(m_args, intptr_t));
      default:
        return va_arg(m_args, int);  // "l" is 32 bits here, as on Windows
    }
  }
  double nextDouble(Size size) override {
    // A long double is read at its own size and then narrowed to double.
    if (size == Size::LongDouble) return static_cast<double>(va_arg(m_args, long double));
    return va_arg(m_args, double);
  }
  const char* nextText() override { return va_arg(m_args, const char*); }
  const char16_t* nextWide() override { return va_arg(m_args, const char16_t*); }
  const void* nextPointer() override { return va_arg(m_args, const void*); }

 private:
  va_list m_args;
};

class SpanSource final : public ArgSource {
 public:
  explicit SpanSource(std::span<const FormatArg> args) : m_args(args) {}
  // The size is ignored because the argument already carries its type; a missing argument gives 0,
  // or null for text and pointers.
  int64_t nextInt(Size) override {
    const FormatArg* a = next();
    return a ? a->integer() : 0;
  }
  double nextDouble(Size) override {
    const FormatArg* a = next();
    return a ? a->real() : 0.0;
  }
  // Text of the other width is converted, so "%s" with a wide argument still prints it.
  const char* nextText() override {
    const FormatArg* a = next();
    if (!a) return nullptr;
    // The converted copy lives in m_narrow for as long as the source, so the returned pointer
    // stays valid after this call.
    if (a->wideText()) return m_narrow.emplace_back(Utf::utf16ToUtf8(a->wideText())).c_str();
    return a->text();
  }
  const char16_t* nextWide() override {
    const FormatArg* a = next();
    if (!a) return nullptr;
    if (a->text()) return m_wide.emplace_back(Utf::utf8ToUtf16(a->text())).c_str();
    return a->wideText();
  }
  const void* nextPointer() override {
    const FormatArg* a = next();
    return a ? a->pointer() : nullptr;
  }

 private:
  // Each call consumes one argument; past the end it returns null without advancing.
  const FormatArg* next() { return m_index < m_args.size() ? &m_args[m_index++] : nullptr; }
  std::span<const FormatArg> m_args;
  size_t m_index = 0;
  std::list<std::string> m_narrow;  // lists: the strings must not move
  std::list<std::u16string> m_wide;
};

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  Size size = Size::Default;
  bool wide = false;    // "l"/"w" on c and s: wide text
  bool narrow = false;  // "h" on c and s: narrow text whatever the conversion letter
  char conversion = 0;
};

// Narrows raw integer bits to the width the prefix names.
int64_t narrowSigned(int64_t v, Size size) {
  // Keeps the low bits as a signed value of that width: with hh, 0x1FF gives -1, and with no
  // prefix 0x100000000 gives 0.
  switch (size) {
    case Size::Char:
      return static_cast<signed char>(v);
    case Size::Short:
      return static_cast<short>(v);
    case Size::Int64:
    case Size::PointerSized:
      return v;
    default:
      return static_cast<int32_t>(v);
  }
}

uint64_t narrowUnsigned(int64_t v, Size size) {
  // Same widths without sign: -1 gives 255 with hh and 65535 with h.
  switch (size) {
    case Size::Char:
      return static_cast<unsigned char>(v);
    case Size::Short:
      return static_cast<unsigned short>(v);
    case Size::Int64:
    case Size::PointerSized:
      return static_cast<uint64_t>(v);
    default:
      return static_cast<uint32_t>(v);
  }
}

std::string cFormat(const std::string& spec, auto value) {
  char small[128];
  // Most results fit in 128 bytes. Otherwise the length snprintf reported sizes a second pass,
  // with one extra byte for its NUL, which is dropped afterwards.
  int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), spec.c_str(), value);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Pads text to the width; the precision (in bytes) never cuts inside a character.
std::string padText(std::string_view text, const Spec& spec) {
  if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
    text = text.substr(0, Utf::floorBoundary(text, static_cast<size_t>(spec.precision)));
  std::string out(text);
  if (spec.width > 0 && out.size() < static_cast<size_t>(spec.width)) {
    std::string pad(static_cast<size_t>(spec.width) - out.size(), ' ');
    out = spec.flags.find('-') != std::string::npos ? out + pad : pad + out;
  }
  return out;
}

std::string numericSpec(const Spec& spec, const char* length, char conversion) {
  // Flags, width and precision are copied through. The caller supplies the length ("ll" for
  // integers) to match the type it passes, whatever prefix the format named.
  std::string s = "%" + spec.flags;
  if (spec.width >= 0) s += std::to_string(spec.width);
  if (spec.precision >= 0) s += "." + std::to_string(spec.precision);
  s += length;
  s += conversion;
  return s;
}

void parseSize(const char*& p, Spec& spec) {
  for (;;) {
    // Prefixes are read in a loop, so after "hl" both narrow and wide are set, the size is Long32,
    // and narrow wins in convert.
    if (p[0] == 'h' && p[1] == 'h') {
      spec.size = Size::Char, p += 2;
    } else if (*p == 'h') {
      spec.size = Size::Short, spec.narrow = true, ++p;
    } else if (p[0] == 'l' && p[1] == 'l') {
      spec.size = Size::Int64, p += 2;
    } else if (*p == 'l' || *p == 'w') {
      // Sets wide for c and s; for integers this is still 32 bits.
      spec.size = Size::Long32, spec.wide = true, ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      spec.size = Size::Int64, p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      spec.size = Size::Long32, p += 3;
    } else if (*p == 'I' || *p == 'z' || *p == 't' || *p == 'j') {
      // j is 64 bits, while I, z and t are pointer-sized.
      spec.size = *p == 'j' ? Size::Int64 : Size::PointerSized, ++p;
    } else if (*p == 'L') {
      spec.size = Size::LongDouble, ++p;
    } else {
      return;
    }
  }
}

int readNumberOrStar(const char*& p, ArgSource& args, bool& negative) {
  negative = false;
  if (*p == '*') {
    ++p;
    // A negative star value comes back as its magnitude with negative set; INT32_MIN becomes
    // INT32_MAX because its negation does not fit.
    auto v = static_cast<int32_t>(args.nextInt(Size::Default));
    if (v < 0) {
      negative = true;
      v = v == INT32_MIN ? INT32_MAX : -v;
    }
    return v;
  }
  // -1 means the format gave no number here.
  if (*p < '0' || *p > '9') return -1;
  long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    if (v > 100000) v = 100000;  // a width beyond this is a malformed format, not a request
  }
  return static_cast<int>(v);
}

std::string convert(const Spec& spec, ArgSource& args) {
  switch (spec.conversion) {
    case 'd':
    case 'i':
      return cFormat(numericSpec(spec, "ll", 'd'),
                     static_cast<long long>(narrowSigned(args.nextInt(spec.size), spec.size)));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      return cFormat(numericSpec(spec, "ll", spec.conversion),
                     static_cast<unsigned long long>(narrowUnsigned(args.nextInt(spec.size), spec.size)));
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return cFormat(numericSpec(spec, "", spec.conversion), args.nextDouble(spec.size));
    case 'p': {
      // Windows prints pointers as upper-case hex digits, zero-padded to the pointer's width.
      auto v = reinterpret_cast<uintptr_t>(args.nextPointer());
      Spec text = spec;
      text.precision = -1;
      // Width and flags still apply through padText. With 8-byte pointers, 0x1A prints
      // "000000000000001A".
      return padText(cFormat(std::string("%0") + std::to_string(sizeof(void*) * 2) + "llX",
                             static_cast<unsigned long long>(v)),
                     text);
    }
    case 'c':
    case 'C': {
      auto v = static_cast<uint32_t>(args.nextInt(Size::Default));
      // Wide when the letter and the l/w prefix disagree: %c and %lC print a narrow char, %lc and
      // %C a UTF-16 unit, and h always forces narrow.
      bool wide = !spec.narrow && (spec.conversion == 'c') == spec.wide;
      std::string text = wide ? Utf::utf16ToUtf8(std::u16string(1, static_cast<char16_t>(v)))
                              : std::string(1, static_cast<char>(v));
      Spec s = spec;
      // Precision does not apply to a single character.
      s.precision = -1;
      return padText(text, s);
    }
    case 's':
    case 'S': {
      bool wide = !spec.narrow && (spec.conversion == 's') == spec.wide;
      if (wide) {
        const char16_t* w = args.nextWide();
        // A null string prints "(null)", and precision and width then apply to it as to any text.
        return padText(w ? Utf::utf16ToUtf8(w) : std::string("(null)"), spec);
      }
      const char* t = args.nextText();
      return padText(t ? std::string_view(t) : std::string_view("(null)"), spec);
    }
    case 'n':
      args.nextPointer();  // never written through: a format must not store into memory
      return {};
    default:
      return {};
  }
}

std::string run(const char* format, ArgSource& args) {
  std::string out;
  if (!format) return out;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      const char* start = p;
      while (*p && *p != '%') ++p;
      out.append(start, p);
      continue;
    }
    const char* start = p++;
    // "%%" prints one percent sign and takes no argument.
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    Spec spec;
    while (*p && std::strchr("-+ #0", *p)) spec.flags += *p++;
    bool negative;
    spec.width = readNumberOrStar(p, args, negative);
    // A negative star width left-aligns, like the "-" flag, and uses its magnitude as the width.
    if (negative) spec.flags += '-';
    if (*p == '.') {
      ++p;
      spec.precision = readNumberOrStar(p, args, negative);
      // A negative star precision is dropped, and a bare "." gives precision 0.
      if (negative)
        spec.precision = -1;
      else if (spec.precision < 0)
        spec.precision = 0;
    }
    parseSize(p, spec);
    // An unknown or missing letter copies the directive so far as literal text; any arguments a
    // star already took stay consumed.
    if (!*p || !std::strchr("diuoxXeEfFgGaApcCsSn", *p)) {
      // Not a conversion: the text stands as written.
      out.append(start, p);
      continue;
    }
    spec.conversion = *p++;
    out += convert(spec, args);
  }
  return out;
}

}  // namespace

std::string WinFormat::formatV(const char* format, va_list args) {
  VaListSource source(args);
  return run(format, source);
}

std::string WinFormat::format(const char* format, std::span<const FormatArg> args) {
  SpanSource source(args);
  return run(format, source);
}

}  // namespace skarn
