/*
 * Gives the default-printer entry: a text set through SetDeviceEntry wins while it is not empty;
 * otherwise the printing system is asked once and its answer is kept for the process.
 */
#include "deskapp/CPrinterCheck.h"

#include <optional>

#include "platform/ui/Printing.h"

namespace {

std::optional<CString>& CachedEntry() {
  static std::optional<CString> entry;
  return entry;
}

CString& FixedEntry() {
  static CString entry;
  return entry;
}

CString ReadDeviceEntry() {
  const skarn::PrinterInfo printer = skarn::Printers::defaultPrinter();
  if (printer.name.empty()) return CPrinterCheck::kNoPrinter;
  CString entry;
  // A printer named P on CUPS reads "P,cups,P".
  entry.Format("%s,%s,%s", printer.name.c_str(), printer.cups ? "cups" : "pdf", printer.name.c_str());
  return entry;
}

}  // namespace

CString CPrinterCheck::DeviceEntry() {
  if (!FixedEntry().IsEmpty()) return FixedEntry();
  if (!CachedEntry()) CachedEntry() = ReadDeviceEntry();
  return *CachedEntry();
}

void CPrinterCheck::SetDeviceEntry(const CString& entry) {
  FixedEntry() = entry;
}
