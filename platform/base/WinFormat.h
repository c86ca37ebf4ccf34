// printf-style formatting with the rules of the Windows C run time, which the system's format
// strings are written for: "%ld" and "%lu" take 32-bit values, "%I64d"/"%lld" 64-bit ones,
// "%I" a pointer-sized one, "%S"/"%ls" and "%C"/"%lc" wide (UTF-16) text converted to UTF-8.
// "%n" is refused (it writes nothing and stores nothing).
//
// Two argument sources: a va_list (the caller must pass the types the format names), and a list
// of typed values built by the variadic helpers, where a mismatch between format and argument
// can only give a wrong text, never undefined behaviour.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace skarn {

// One typed argument of a format call.
class FormatArg {
 public:
  enum class Kind { Int, UInt, Double, Text, WideText, Pointer };

  template <typename T>
  requires(std::is_integral_v<T> || std::is_enum_v<T>)
      FormatArg(T value) {  // NOLINT(google-explicit-constructor)
    using U =
        typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    if constexpr (std::is_signed_v<U>) {
      m_kind = Kind::Int;
      m_int = static_cast<int64_t>(value);
    } else {
      m_kind = Kind::UInt;
      m_int = static_cast<int64_t>(static_cast<uint64_t>(value));
    }
  }
  FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
  FormatArg(float value) : m_kind(Kind::Double), m_double(value) {}
  FormatArg(long double value) : m_kind(Kind::Double), m_double(static_cast<double>(value)) {}
  FormatArg(const char* text) : m_kind(Kind::Text), m_text(text) {}
  FormatArg(char* text) : m_kind(Kind::Text), m_text(text) {}
  FormatArg(const unsigned char* text) : m_kind(Kind::Text), m_text(reinterpret_cast<const char*>(text)) {}
  FormatArg(unsigned char* text) : m_kind(Kind::Text), m_text(reinterpret_cast<const char*>(text)) {}
  FormatArg(const std::string& text) : m_kind(Kind::Text), m_text(text.c_str()) {}
  FormatArg(const char16_t* text) : m_kind(Kind::WideText), m_wide(text) {}
  FormatArg(char16_t* text) : m_kind(Kind::WideText), m_wide(text) {}
  FormatArg(const void* pointer) : m_kind(Kind::Pointer), m_pointer(pointer) {}
  FormatArg(std::nullptr_t) : m_kind(Kind::Pointer), m_pointer(nullptr) {}

  Kind kind() const { return m_kind; }
  int64_t integer() const;
  double real() const;
  const char* text() const { return m_kind == Kind::Text ? m_text : nullptr; }
  const char16_t* wideText() const { return m_kind == Kind::WideText ? m_wide : nullptr; }
  const void* pointer() const;

 private:
  Kind m_kind;
  union {
    int64_t m_int;
    double m_double;
    const char* m_text;
    const char16_t* m_wide;
    const void* m_pointer;
  };
};

class WinFormat {
 public:
  static std::string formatV(const char* format, va_list args);
  static std::string format(const char* format, std::span<const FormatArg> args);

  // Typed front end: format("%s has %ld items", name, count).
  template <typename... Args>
  static std::string formatArgs(const char* format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return WinFormat::format(format, std::span<const FormatArg>());
    } else {
      const FormatArg list[] = {FormatArg(args)...};
      return WinFormat::format(format, list);
    }
  }
};

}  // namespace skarn
