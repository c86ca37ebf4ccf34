// The printers: "Print to PDF" and the CUPS destinations lpstat reports.

#include <chrono>
#include <cstring>
#include <sstream>

#include "platform/base/WinText.h"
#include "platform/base/Launcher.h"
#include "platform/base/WholeFile.h"
#include "platform/ui/Printing.h"

namespace skarn {

namespace {

// Each lpstat call below is given at most this long to finish.
constexpr auto kLpstatTimeout = std::chrono::seconds(5);

// Splits command output into lines, strips trailing carriage returns, spaces and tabs, and drops
// lines that end up empty, so later parsing never sees blank entries.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// Destination names as `lpstat -e` prints them, one per line (or, from an lpstat without -e, the
// first word of each line of `lpstat -a`); nothing when lpstat is missing or fails.
std::vector<std::string> cupsDestinations() {
  std::string output;
  // A non-zero result from the -e form leads to the -a form.
  if (Launcher::run("lpstat", {"-e"}, &output, kLpstatTimeout) != 0) {
    // Whatever the failed -e run left in the buffer is dropped so that it is not parsed together
    // with the -a output.
    output.clear();
    if (Launcher::run("lpstat", {"-a"}, &output, kLpstatTimeout) != 0) return {};
  }
  std::vector<std::string> names;
  for (const std::string& line : lines(output)) {
    // When the line has no space or tab, find_first_of gives npos and the whole line is the name.
    std::string name = line.substr(0, line.find_first_of(" \t"));
    // A name that cannot be handed over as one argument or stored in a device mode is left out.
    if (name.empty() || name[0] == '-' || name.size() >= CCHDEVICENAME) continue;
    names.push_back(name);
  }
  return names;
}

// "system default destination: office" -> "office".
std::string cupsDefault() {
  std::string output;
  // Output of lpstat -d is taken from the text after the last ": " on the first line that has one;
  // no such line, or a failed run, gives an empty name.
  if (Launcher::run("lpstat", {"-d"}, &output, kLpstatTimeout) != 0) return {};
  for (const std::string& line : lines(output)) {
    size_t colon = line.rfind(": ");
    if (colon != std::string::npos) return line.substr(colon + 2);
  }
  return {};
}

// Reads the first word of /etc/papersize that is not in a comment. A word starting with '#' makes
// the rest of that line be skipped. "a4" in any letter case gives A4, and any other word gives
// Letter. A missing or empty file reads as an empty string, which also gives Letter.
short systemPaper() {
  std::istringstream in(WholeFile::read("/etc/papersize", nullptr, nullptr, 4096).value_or(std::string()));
  std::string word;
  while (in >> word) {
    if (word[0] == '#') {
      std::getline(in, word);
      continue;
    }
    return _stricmp(word.c_str(), "a4") == 0 ? DMPAPER_A4 : DMPAPER_LETTER;
  }
  return DMPAPER_LETTER;
}

}  // namespace

std::vector<PrinterInfo> Printers::list() {
  std::vector<PrinterInfo> out{{kPdfPrinter, false, false}};
  std::vector<std::string> names = cupsDestinations();
  // The default destination is only asked for when lpstat listed at least one destination.
  std::string def = names.empty() ? std::string() : cupsDefault();
  bool anyDefault = false;
  for (const std::string& name : names) {
    // Only the first destination whose name equals the default is marked, so a name listed twice
    // never yields two defaults.
    bool isDefault = !anyDefault && name == def;
    anyDefault = anyDefault || isDefault;
    out.push_back({name, true, isDefault});
  }
  // "Print to PDF" becomes the default when no CUPS destination matched, including when lpstat is
  // missing.
  if (!anyDefault) out.front().isDefault = true;
  return out;
}

// Runs list(), and so lpstat, on each call; the fallback return is used only if no entry is marked
// default.
PrinterInfo Printers::defaultPrinter() {
  for (const PrinterInfo& p : list())
    if (p.isDefault) return p;
  return {kPdfPrinter, false, true};
}

bool Printers::find(const std::string& name, PrinterInfo* out) {
  // An empty name and "Print to PDF" in any letter case both resolve here without running lpstat;
  // the result always has isDefault false.
  if (name.empty() || _stricmp(name.c_str(), kPdfPrinter) == 0) {
    *out = {kPdfPrinter, false, false};
    return true;
  }
  // Other names run lpstat again through list() and match without regard to letter case.
  for (const PrinterInfo& p : list())
    if (_stricmp(p.name.c_str(), name.c_str()) == 0) {
      *out = p;
      return true;
    }
  return false;
}

DEVMODE Printers::defaultDevMode(const std::string& name) {
  DEVMODE dm{};
  // dm is zero-initialised and at most CCHDEVICENAME - 1 bytes are copied, so the name always
  // keeps a terminating zero. Longer names are cut short.
  std::strncpy(reinterpret_cast<char*>(dm.dmDeviceName), name.c_str(), CCHDEVICENAME - 1);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODE);
  dm.dmFields =
      DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = systemPaper();
  // The paper size decides the width and length, for example A4 gives 2100 by 2970 tenths of a
  // millimetre.
  SIZE paper = paperTenthsMm(dm.dmPaperSize);
  dm.dmPaperWidth = static_cast<short>(paper.cx);
  dm.dmPaperLength = static_cast<short>(paper.cy);
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmPrintQuality = kPrinterDpi;
  dm.dmYResolution = kPrinterDpi;
  dm.dmColor = DMCOLOR_COLOR;
  dm.dmCollate = DMCOLLATE_TRUE;
  // The form name follows the chosen paper, and only A4 or Letter can occur here.
  std::strncpy(reinterpret_cast<char*>(dm.dmFormName), dm.dmPaperSize == DMPAPER_A4 ? "A4" : "Letter",
               CCHFORMNAME - 1);
  return dm;
}

// Each size is returned as width then length. Any value that is not A4, A5 or Legal, Letter
// included, gives 2159 by 2794.
SIZE Printers::paperTenthsMm(short paper) {
  switch (paper) {
    case DMPAPER_A4:
      return {2100, 2970};
    case DMPAPER_A5:
      return {1480, 2100};
    case DMPAPER_LEGAL:
      return {2159, 3556};
    default:
      return {2159, 2794};
  }
}

}  // namespace skarn
