// skarn::MailMessage: an Internet message (RFC 5322 with MIME) built from its parts: addresses,
// subject, a plain-text body and attachments read from files, sent as base64 under the names
// given. Header texts lose their line breaks (a subject or name from data cannot add headers) and
// are encoded (RFC 2047) when they are not plain ASCII.
#pragma once

#include <string>
#include <vector>

namespace skarn {

struct MailAddress {
  std::string name;     // may be empty
  std::string address;  // "ann@example.org"
};

struct MailAttachment {
  std::string path;  // Linux path of the file
  std::string name;  // the name it is sent under
};

class MailMessage {
 public:
  MailAddress from;  // left out when the address is empty
  std::vector<MailAddress> to;
  std::vector<MailAddress> cc;
  std::vector<MailAddress> bcc;
  std::string subject;
  std::string body;  // UTF-8, any line breaks
  std::vector<MailAttachment> attachments;
  // The message is a draft for the mail program to send ("X-Unsent: 1").
  bool unsent = true;

  // The message's text with CRLF line ends; false with the failing attachment's index in
  // *failedAttachment when an attachment cannot be read.
  bool text(std::string& out, size_t* failedAttachment = nullptr) const;

  static std::string base64(std::string_view bytes);
};

}  // namespace skarn
