/*
 * Converts text between UTF-8 and other character sets through iconv. A Converter owns one iconv
 * descriptor and stops at the first sequence it cannot convert. convert() loops over it: strict
 * mode throws CharsetError with the byte offset, while lenient mode appends a replacement and
 * skips the bad input. The public conversions fix the direction, strictness and replacement.
 */
#include "platform/base/Charset.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace skarn {
namespace {

class Converter {
 public:
  // iconv_open takes the target first. The error names whichever side is not UTF-8, so opening to
  // UTF-8 from an unknown "FOO" reports "FOO".
  Converter(std::string_view to, std::string_view from) {
    m_cd = ::iconv_open(std::string(to).c_str(), std::string(from).c_str());
    if (m_cd == reinterpret_cast<iconv_t>(-1)) {
      std::string which(to == "UTF-8" ? from : to);
      throw CharsetError("unknown character set \"" + which + "\"", 0);
    }
  }
  ~Converter() { ::iconv_close(m_cd); }
  // Not copyable: the destructor closes the descriptor, so a copy would close it twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts from `input` onwards; on a sequence it cannot convert returns false with `input`
  // at that sequence. Output is appended.
  bool convert(std::string_view& input, std::string& out) {
    // Output goes through a 4096-byte buffer and is appended after every iconv call. E2BIG only
    // means that buffer filled, so the loop goes on with the rest. input is moved up after each
    // call, so a failure leaves it at the bad sequence.
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    for (;;) {
      char* o = buffer;
      size_t oLeft = sizeof buffer;
      // Once no input is left, a null input pointer makes iconv write only its closing shift
      // sequence; empty input takes this path at once.
      size_t r = ::iconv(m_cd, inLeft ? &in : nullptr, &inLeft, &o, &oLeft);
      out.append(buffer, o);
      input = std::string_view(in, inLeft);
      if (r != static_cast<size_t>(-1)) {
        if (inLeft == 0) return flush(out);
        continue;
      }
      // Any other error resets the shift state, so that the caller can resume conversion after
      // skipping the bad bytes.
      if (errno == E2BIG) continue;
      ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
      return false;
    }
  }

 private:
  bool flush(std::string& out) {
    char buffer[64];
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    ::iconv(m_cd, nullptr, nullptr, &o, &oLeft);
    out.append(buffer, o);
    return true;
  }
  iconv_t m_cd;
};

// The lead byte sets the expected length, but counting stops at the first non-continuation byte or
// at the end. So E2 82 41 gives 2, and a stray continuation byte gives 1. s must be non-empty.
size_t utf8SequenceLength(std::string_view s) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  size_t i = 1;
  while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// inputIsUtf8 chooses the error wording, because a failure on UTF-8 input means the target lacks
// the character. It also sets how far a lenient pass skips: one whole UTF-8 sequence, or else one
// byte.
std::string convert(std::string_view input, std::string_view to, std::string_view from, bool strict,
                    std::string_view replacement, bool* replaced, bool inputIsUtf8) {
  Converter c(to, from);
  std::string out;
  out.reserve(input.size());
  std::string_view rest = input;
  bool any = false;
  while (!c.convert(rest, out)) {
    size_t offset = static_cast<size_t>(rest.data() - input.data());
    if (strict) {
      std::string where = " at byte " + std::to_string(offset);
      if (inputIsUtf8) throw CharsetError("text cannot be written in " + std::string(to) + where, offset);
      throw CharsetError("invalid " + std::string(from) + " text" + where, offset);
    }
    any = true;
    out.append(replacement);
    rest.remove_prefix(inputIsUtf8 ? utf8SequenceLength(rest) : 1);
  }
  if (replaced) *replaced = any;
  return out;
}

}  // namespace

// Example: 28595 gives "ISO-8859-5" and 1252 gives "CP1252"; CP_ACP and CP_THREAD_ACP are taken to
// be UTF-8.
std::string Charset::nameOfCodePage(UINT codePage) {
  switch (codePage) {
    case 0:  // CP_ACP
    case 3:  // CP_THREAD_ACP
    case 65001:
      return "UTF-8";
    case 1:  // CP_OEMCP
      return "CP437";
    case 2:  // CP_MACCP
    case 10000:
      return "MACINTOSH";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 20127:
      return "ASCII";
    case 20932:
    case 51932:
      return "EUC-JP";
    case 50220:
    case 50221:
    case 50222:
      return "ISO-2022-JP";
    case 51949:
      return "EUC-KR";
    case 54936:
      return "GB18030";
    case 65000:
      return "UTF-7";
    default:
      if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
      return "CP" + std::to_string(codePage);
  }
}

bool Charset::isKnown(std::string_view charset) {
  iconv_t cd = ::iconv_open("UTF-8", std::string(charset).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  ::iconv_close(cd);
  return true;
}

std::string Charset::toUtf8(std::string_view bytes, std::string_view charset) {
  return convert(bytes, "UTF-8", charset, true, {}, nullptr, false);
}

std::string Charset::fromUtf8(std::string_view utf8, std::string_view charset) {
  return convert(utf8, charset, "UTF-8", true, {}, nullptr, true);
}

std::string Charset::toUtf8Lenient(std::string_view bytes, std::string_view charset, bool* replaced) {
  return convert(bytes, "UTF-8", charset, false, "\xEF\xBF\xBD", replaced, false);
}

std::string Charset::fromUtf8Lenient(std::string_view utf8, std::string_view charset,
                                     std::string_view replacement, bool* replaced) {
  return convert(utf8, charset, "UTF-8", false, replacement, replaced, true);
}

}  // namespace skarn
