/*
 * Builds the text of an Internet message from a MailMessage's fields. `text` reads every
 * attachment before it writes anything, so a failed read leaves `out` as it was. It then writes
 * the headers through `addressList`, `headerText` and `dateHeader`, and the body through
 * `bodyPart`, which picks 7bit or base64. With attachments, the body and each file become parts of
 * a multipart/mixed message, split by a random boundary. All line ends are CRLF, and base64 output
 * is cut into lines of 76 characters.
 */
#include "platform/ui/MailMessage.h"

#include <ctime>
#include <random>

#include "platform/base/Clock.h"
#include "platform/base/WholeFile.h"

namespace skarn {

namespace {

// Only bytes 0x20 to 0x7E count as plain, so tab, CR and LF make a string non-plain; an empty
// string is plain.
bool plainAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x7F || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Line breaks and other control characters become blanks.
std::string oneLine(std::string_view s) {
  std::string out;
  // DEL (0x7F) also becomes a blank, like the C0 controls.
  for (char c : s) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  return out;
}

// A header text: as it stands when plain ASCII, else one encoded word per piece (RFC 2047), cut
// only between characters.
std::string headerText(std::string_view raw) {
  std::string s = oneLine(raw);
  if (plainAscii(s)) return s;
  std::string out;
  size_t at = 0;
  while (at < s.size()) {
    // Pieces of at most 45 bytes give 60 base64 characters, plus 12 for the wrapper: 72 per
    // encoded word. The step back moves `end` off UTF-8 continuation bytes (10xxxxxx), so no
    // character is split between two words.
    size_t end = std::min(s.size(), at + 45);
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    // Words after the first go on folded lines (CRLF and a blank).
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + MailMessage::base64(s.substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

std::string quotedName(std::string_view raw) {
  std::string s = oneLine(raw);
  // A non-ASCII name becomes encoded words; a plain one is quoted with `"` and `\` escaped, so Ann
  // "A" gives "Ann \"A\"".
  if (!plainAscii(s)) return headerText(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string addressList(const std::vector<MailAddress>& list) {
  std::string out;
  for (const MailAddress& a : list) {
    if (!out.empty()) out += ",\r\n ";
    std::string address = oneLine(a.address);
    // The address itself only loses its control characters; it is never encoded or quoted.
    out += a.name.empty() ? address : quotedName(a.name) + " <" + address + ">";
  }
  return out;
}

std::string dateHeader() {
  auto now = static_cast<std::time_t>(Clock::nowSeconds());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

std::string lines76(const std::string& encoded) {
  std::string out;
  // Each chunk of up to 76 characters gets its own CRLF, and the last chunk may be shorter; empty
  // input gives an empty result.
  for (size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\r\n";
  return out;
}

// The body with CRLF line ends: as it stands when it is plain ASCII in short lines, else base64.
std::string bodyPart(const std::string& body, std::string& encoding) {
  std::string crlf;
  // A CR directly before an LF is skipped, and that LF then writes the CRLF; a lone CR or LF also
  // becomes CRLF. For example, "a\rb\nc\r\n" gives "a\r\nb\r\nc\r\n".
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
    if (body[i] == '\r' || body[i] == '\n')
      crlf += "\r\n";
    else
      crlf += body[i];
  }
  bool simple = true;
  size_t lineLength = 0;
  for (char c : crlf) {
    if (c == '\n') {
      lineLength = 0;
      continue;
    }
    // The 998 limit counts characters without the CRLF. A NUL or any byte of 0x7F or above forces
    // base64, but other control bytes stay in 7bit.
    if (c != '\r' && (++lineLength > 998 || static_cast<unsigned char>(c) >= 0x7F || c == 0)) simple = false;
  }
  if (simple) {
    encoding = "7bit";
    // A missing final CRLF is added, so the next boundary line starts on a line of its own.
    return crlf.empty() || crlf.ends_with("\r\n") ? crlf : crlf + "\r\n";
  }
  encoding = "base64";
  return lines76(MailMessage::base64(crlf));
}

std::string newBoundary() {
  std::random_device random;
  std::string b = "=_skarn_";
  // Base64 never contains `_`, so this boundary cannot appear inside base64 parts; only a 7bit
  // body needs checking.
  for (int i = 0; i < 24; ++i) b += "0123456789abcdef"[random() % 16];
  return b;
}

// A file name for the Content-Disposition parameter: without folders, quotes or line breaks.
std::string fileNameParameter(std::string_view raw) {
  std::string name = oneLine(raw);
  // Only the part after the last `/` or `\` is kept, then quotes are dropped; an empty result
  // falls back to "attachment".
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  std::string out;
  for (char c : name)
    if (c != '"') out += c;
  if (out.empty()) out = "attachment";
  return plainAscii(out) ? "\"" + out + "\"" : "\"" + headerText(out) + "\"";
}

}  // namespace

std::string MailMessage::base64(std::string_view bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Each full group of 3 bytes becomes 4 characters of 6 bits each.
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left: "Ma" (0x4D 0x61) gives v = 0x4D6100, so 19, 22 and 4 map to "TWE",
  // and `=` pads it to "TWE=". A single byte gets two `=`.
  if (i < bytes.size()) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool MailMessage::text(std::string& out, size_t* failedAttachment) const {
  std::vector<std::string> contents;
  for (size_t i = 0; i < attachments.size(); ++i) {
    std::optional<std::string> bytes = WholeFile::read(attachments[i].path);
    // This returns before `out` is touched; the index is reported only when a pointer is given.
    if (!bytes) {
      if (failedAttachment) *failedAttachment = i;
      return false;
    }
    contents.push_back(std::move(*bytes));
  }

  std::string h;
  if (!from.address.empty()) h += "From: " + addressList({from}) + "\r\n";
  if (!to.empty()) h += "To: " + addressList(to) + "\r\n";
  if (!cc.empty()) h += "Cc: " + addressList(cc) + "\r\n";
  if (!bcc.empty()) h += "Bcc: " + addressList(bcc) + "\r\n";
  // Subject and Date are always written, even when the subject is empty.
  h += "Subject: " + headerText(subject) + "\r\n";
  h += "Date: " + dateHeader() + "\r\n";
  if (unsent) h += "X-Unsent: 1\r\n";
  h += "MIME-Version: 1.0\r\n";

  std::string encoding;
  std::string bodyText = bodyPart(body, encoding);
  std::string textHeaders =
      "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: " + encoding + "\r\n";
  if (attachments.empty()) {
    out = h + textHeaders + "\r\n" + bodyText;
    return true;
  }
  std::string boundary = newBoundary();
  while (bodyText.find(boundary) != std::string::npos) boundary = newBoundary();
  out = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "This is a message in MIME format.\r\n";
  out += "--" + boundary + "\r\n" + textHeaders + "\r\n" + bodyText;
  for (size_t i = 0; i < attachments.size(); ++i) {
    std::string name = fileNameParameter(attachments[i].name);
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=" + name + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=" + name + "\r\n\r\n";
    // Each attachment's base64 ends with CRLF, so the next delimiter starts a new line.
    out += lines76(base64(contents[i]));
  }
  // The closing delimiter adds `--` after the boundary.
  out += "--" + boundary + "--\r\n";
  return true;
}

}  // namespace skarn
