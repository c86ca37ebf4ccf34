/*
 * Cuts the desktop's command line into items and reads the start-up switches from them. A go-to
 * request always stays one item, so nothing inside it counts as a switch. Tokenize splits raw text
 * at separators, while HandOverItems rebuilds items from arguments that are already split. Both
 * use goToRequestEnd and goToRequestUnclosed to find where a request stops. ReadSwitches works on
 * Tokenize's items, while FindServerRequest scans the raw line itself and steps over requests.
 * IsSwitch and AbsoluteItem decide, item by item, what is a switch and what names a file.
 */
#include "deskapp/CDesktopCommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kGoToPrefix = "/date:";
constexpr std::string_view kGoToOpen = "[[[";
constexpr std::string_view kGoToClose = "]]]";
constexpr const char* kLaunchTimeSwitch = "/LaunchTimeHwnd";

bool isSeparator(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == ',' || c == '\r';
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

size_t skipSeparators(std::string_view text, size_t at) {
  while (at < text.size() && isSeparator(text[at])) ++at;
  return at;
}

// The end of a go-to request starting at `at` ("/date:", separators, "[[[" ... "]]]"), or 0 when
// no request starts there. An unclosed request runs to the end of the text.
size_t goToRequestEnd(std::string_view text, size_t at) {
  if (!startsWithNoCase(text.substr(at), kGoToPrefix)) return 0;
  // Example: in "/date: [[[Lunch]]] x.ics" at 0, the blank is skipped to find "[[[" at 7 and "]]]"
  // at 15, so the request ends at 18.
  size_t open = skipSeparators(text, at + kGoToPrefix.size());
  if (text.substr(open, kGoToOpen.size()) != kGoToOpen) return 0;
  size_t close = text.find(kGoToClose, open + kGoToOpen.size());
  return close == std::string_view::npos ? text.size() : close + kGoToClose.size();
}

// True for the beginning of a go-to request that is not closed yet: "/date:", then nothing but
// separators, or "[[[" with no "]]]" after it.
bool goToRequestUnclosed(std::string_view text) {
  if (!startsWithNoCase(text, kGoToPrefix)) return false;
  size_t open = skipSeparators(text, kGoToPrefix.size());
  // "/date:" followed only by separators, or by nothing, counts as open, so a later argument can
  // still bring its "[[[".
  if (open == text.size()) return true;
  if (text.substr(open, kGoToOpen.size()) != kGoToOpen) return false;
  return text.find(kGoToClose, open + kGoToOpen.size()) == std::string_view::npos;
}

}  // namespace

std::vector<CString> CDesktopCommandLine::HandOverItems(const std::vector<CString>& arguments) {
  std::vector<CString> items;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string item = arguments[i].GetString();
    // Joins the following arguments while the request stays open. Example: "/date:", "[[[Lunch",
    // "at", "noon]]]" become "/date: [[[Lunch at noon]]]", with i left on "noon]]]".
    while (goToRequestUnclosed(item) && i + 1 < arguments.size()) {
      const std::string joined = item + " " + arguments[i + 1].GetString();
      // If the next argument neither keeps the request open nor closes it (as "x.ics" after
      // "/date:"), joining stops. The next argument stays an item of its own, and the lone
      // "/date:" is handed over as it is.
      if (!goToRequestUnclosed(joined) && goToRequestEnd(joined, 0) == 0) break;
      item = joined;
      ++i;
    }
    // A switch's value goes with it: on its own it would read as a file's name.
    if (arguments[i].CompareNoCase(kLaunchTimeSwitch) == 0 && i + 1 < arguments.size())
      item += std::string(" ") + arguments[++i].GetString();
    // Empty arguments give no item.
    if (!item.empty()) items.emplace_back(item.c_str());
  }
  return items;
}

std::vector<CString> CDesktopCommandLine::Tokenize(const char* commandLine) {
  std::vector<CString> items;
  if (!commandLine) return items;
  std::string_view whole(commandLine);
  // Characters past kMaxLength are ignored, so a request cut by the limit is unclosed and runs to
  // the cut.
  std::string_view text = whole.substr(0, std::min<size_t>(whole.size(), kMaxLength));
  size_t at = skipSeparators(text, 0);
  while (at < text.size()) {
    // A request is taken whole, separators included; any other item runs to the next separator.
    // Example: "/NoSpl, /date: [[[a, b]]] x.ics" gives "/NoSpl", "/date: [[[a, b]]]" and "x.ics".
    size_t end = goToRequestEnd(text, at);
    if (end == 0) {
      end = at;
      while (end < text.size() && !isSeparator(text[end])) ++end;
    }
    items.emplace_back(std::string(text.substr(at, end - at)).c_str());
    // Skipping runs of separators here and before the loop means no empty item is ever produced.
    at = skipSeparators(text, end);
  }
  return items;
}

BOOL CDesktopCommandLine::IsGoToRequest(const CString& item) {
  std::string_view text(item.GetString(), static_cast<size_t>(item.GetLength()));
  return goToRequestEnd(text, 0) != 0;
}

BOOL CDesktopCommandLine::IsSwitch(const CString& item) {
  static constexpr const char* kWords[] = {"/r",         "-r",           "\\r",         "/NoAddin",
                                           "/SafeMode",  "/NoExt",       "/NoSpl",      "/RegServer",
                                           "-RegServer", "/UnregServer", "-UnregServer"};
  CString word = item;
  // Trimmed so that surrounding blanks do not stop a switch word from matching.
  word.Trim();
  for (const char* known : kWords)
    if (word.CompareNoCase(known) == 0) return TRUE;
  const std::string_view text(word.GetString(), static_cast<size_t>(word.GetLength()));
  const std::string_view launch(kLaunchTimeSwitch);
  // Matches "/LaunchTimeHwnd" alone or followed by a separator and its value, the form
  // HandOverItems joins ("/LaunchTimeHwnd 1234"). "/LaunchTimeHwndX" does not match.
  if (startsWithNoCase(text, launch) && (text.size() == launch.size() || isSeparator(text[launch.size()])))
    return TRUE;
  return IsGoToRequest(word);
}

CString CDesktopCommandLine::AbsoluteItem(const CString& item) {
  if (item.IsEmpty() || IsSwitch(item)) return item;
  const std::string name = item.GetString();
  // A name starting with "/" is already absolute.
  if (name.front() == '/') return item;
  // The name as a shell gives it, relative to the working folder: whatever letters it holds
  // ("[work] plan.ics", "a:b.ics"), a file or folder of that name there is the item.
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  // If the working folder cannot be read, the item is returned unchanged.
  if (ec) return item;
  const fs::path named = (folder / name).lexically_normal();
  // symlink_status lets a link whose target is gone still count as present. Example: with working
  // folder "/home/u" holding "a:b.ics", the item becomes "/home/u/a:b.ics".
  if (fs::exists(fs::symlink_status(named, ec))) return CString(named.c_str());
  // A DDE command, a path from a Windows drive or its root.
  const bool drive = name.size() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
  // Reached only when nothing of that name exists in the working folder.
  if (name.front() == '[' || name.front() == '\\' || drive) return item;
  // A name nothing has is said as the Linux path it would have.
  return CString(named.c_str());
}

CStartupSwitches CDesktopCommandLine::ReadSwitches(const char* commandLine) {
  CStartupSwitches switches;
  std::vector<CString> items = Tokenize(commandLine);
  for (size_t i = 0; i < items.size(); ++i) {
    const CString& item = items[i];
    // Each item is compared whole, so a go-to request item never matches and unknown items are
    // ignored.
    if (item.CompareNoCase("/r") == 0 || item.CompareNoCase("-r") == 0 || item.CompareNoCase("\\r") == 0)
      switches.registration = TRUE;
    else if (item.CompareNoCase("/NoAddin") == 0 || item.CompareNoCase("/SafeMode") == 0)
      switches.noAddins = TRUE;
    else if (item.CompareNoCase("/NoExt") == 0)
      switches.noExtensions = TRUE;
    else if (item.CompareNoCase("/NoSpl") == 0)
      switches.noSplash = TRUE;
    else if (item.CompareNoCase(kLaunchTimeSwitch) == 0 && i + 1 < items.size())
      switches.launchTimeWnd =
          reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(items[++i].GetString(), nullptr, 10)));
  }
  return switches;
}

CDesktopCommandLine::ServerRequest CDesktopCommandLine::FindServerRequest(const char* commandLine) {
  if (!commandLine) return ServerRequest::none;
  // Reads the whole line, not just the first kMaxLength characters.
  std::string_view text(commandLine);
  for (size_t at = 0; at < text.size(); ++at) {
    if (size_t end = goToRequestEnd(text, at)) {
      // Moves to the request's last character so that the loop's increment resumes just after it;
      // switch-like text inside the request is never examined.
      at = end - 1;
      continue;
    }
    if (text[at] != '-' && text[at] != '/') continue;
    std::string_view rest = text.substr(at + 1);
    // The rest must be exactly the word's length, so the word has to end the line. Example: "app
    // -unregserver" gives unregisterServer, while "/RegServer x" gives none.
    if (rest.size() == 11 && startsWithNoCase(rest, "UnregServer")) return ServerRequest::unregisterServer;
    if (rest.size() == 9 && startsWithNoCase(rest, "RegServer")) return ServerRequest::registerServer;
  }
  return ServerRequest::none;
}
