#include "platform/ui/Mapi.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/Files.h"
#include "platform/base/Launcher.h"
#include "platform/base/PathMap.h"
#include "platform/ui/MailMessage.h"

namespace fs = std::filesystem;

namespace skarn {

namespace {

constexpr const char* kProgramVariable = "SKARN_MAIL_PROGRAM";

// "SMTP:ann@example.org" -> "ann@example.org"; empty when the address is not one we pass on:
// control characters, blanks or list separators, or a leading '-' (it would read as an option).
std::string plainAddress(const char* raw) {
  std::string a = raw ? raw : "";
  auto upper = [](unsigned char c) { return static_cast<char>(std::toupper(c)); };
  if (a.size() > 5 &&
      std::equal(a.begin(), a.begin() + 5, "SMTP:", [&](char x, char y) { return upper(x) == y; }))
    a = a.substr(5);
  if (a.empty() || a[0] == '-' || a.find('@') == std::string::npos) return {};
  for (char c : a)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == ',' || c == ';' || c == '<' || c == '>' ||
        c == '"')
      return {};
  return a;
}

// A folder of our own for one message: the mail program reads the files after the call returns,
// when the caller may have removed its own. Folders of earlier messages older than a day go.
std::optional<fs::path> privateFolder() {
  char temp[MAX_PATH];
  if (!GetTempPath(MAX_PATH, temp)) return std::nullopt;
  fs::path root = PathMap::toLinux(temp);
  std::error_code ec;
  auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const auto& e : fs::directory_iterator(root, ec))
    if (e.path().filename().string().starts_with("mail-") && e.last_write_time(ec) < dayAgo)
      fs::remove_all(e.path(), ec);
  // The temporary folder is private to the user, so a fresh name below it is enough.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path folder = root / ("mail-" + std::to_string(random() % 1000000000u));
    if (fs::create_directory(folder, ec)) {
      fs::permissions(folder, fs::perms::owner_all, ec);
      return ec ? std::nullopt : std::optional<fs::path>(folder);
    }
    if (ec) return std::nullopt;
  }
  return std::nullopt;
}

// A name that is only a name: no folders, no control characters, not "." or "..".
std::string safeFileName(std::string name) {
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  if (name.empty() || name == "." || name == "..") name = "attachment";
  return name;
}

bool writePrivate(const fs::path& file, const std::string& text) {
  return AtomicFile::write(file, text);
}

}  // namespace

ULONG Mail::send(const MapiMessage* m, FLAGS) {
  if (!m) return MAPI_E_FAILURE;
  MailMessage message;
  message.subject = m->lpszSubject ? m->lpszSubject : "";
  message.body = m->lpszNoteText ? m->lpszNoteText : "";
  if (m->lpOriginator) {
    message.from.address = plainAddress(m->lpOriginator->lpszAddress);
    message.from.name = m->lpOriginator->lpszName ? m->lpOriginator->lpszName : "";
  }
  if (m->nRecipCount && !m->lpRecips) return MAPI_E_INVALID_RECIPS;
  for (ULONG i = 0; i < m->nRecipCount; ++i) {
    const MapiRecipDesc& r = m->lpRecips[i];
    std::string address = plainAddress(r.lpszAddress && *r.lpszAddress ? r.lpszAddress : r.lpszName);
    if (address.empty()) return MAPI_E_UNKNOWN_RECIPIENT;
    MailAddress a{r.lpszName && r.lpszAddress && *r.lpszAddress ? r.lpszName : "", address};
    switch (r.ulRecipClass) {
      case MAPI_TO:
        message.to.push_back(a);
        break;
      case MAPI_CC:
        message.cc.push_back(a);
        break;
      case MAPI_BCC:
        message.bcc.push_back(a);
        break;
      default:
        return MAPI_E_BAD_RECIPTYPE;
    }
  }

  if (m->nFileCount && !m->lpFiles) return MAPI_E_ATTACHMENT_NOT_FOUND;
  std::optional<fs::path> folder = privateFolder();
  if (!folder) return MAPI_E_DISK_FULL;
  std::error_code ec;
  std::set<std::string> names;
  for (ULONG i = 0; i < m->nFileCount; ++i) {
    const MapiFileDesc& f = m->lpFiles[i];
    fs::path source = f.lpszPathName ? PathMap::toLinux(f.lpszPathName) : fs::path();
    if (source.empty() || !fs::is_regular_file(source, ec)) {
      fs::remove_all(*folder, ec);
      return MAPI_E_ATTACHMENT_NOT_FOUND;
    }
    std::string name =
        safeFileName(f.lpszFileName && *f.lpszFileName ? f.lpszFileName : source.filename().string());
    // Each attachment is copied under its name (a second one of the same name gets a number).
    std::string unique = name;
    for (int n = 2; !names.insert(unique).second; ++n) unique = std::to_string(n) + "-" + name;
    fs::path copy = *folder / unique;
    if (!fs::copy_file(source, copy, ec)) {
      fs::remove_all(*folder, ec);
      return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    }
    message.attachments.push_back({copy.string(), name});
  }
  std::string text;
  if (!message.text(text)) {
    fs::remove_all(*folder, ec);
    return MAPI_E_ATTACHMENT_OPEN_FAILURE;
  }
  fs::path eml = *folder / "message.eml";
  if (!writePrivate(eml, text)) {
    fs::remove_all(*folder, ec);
    return MAPI_E_DISK_FULL;
  }

  const char* configured = std::getenv(kProgramVariable);
  if (configured && *configured)
    return Launcher::start(configured, {eml.string()}) ? SUCCESS_SUCCESS : MAPI_E_FAILURE;

  // xdg-email composes the message itself from its parts.
  std::vector<std::string> args{"--utf8"};
  for (const MailAddress& a : message.cc) args.insert(args.end(), {"--cc", a.address});
  for (const MailAddress& a : message.bcc) args.insert(args.end(), {"--bcc", a.address});
  if (!message.subject.empty()) args.insert(args.end(), {"--subject", message.subject});
  if (!message.body.empty()) args.insert(args.end(), {"--body", message.body});
  for (const MailAttachment& a : message.attachments) args.insert(args.end(), {"--attach", a.path});
  for (const MailAddress& a : message.to) args.push_back(a.address);
  return Launcher::start("xdg-email", args) ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

}  // namespace skarn
