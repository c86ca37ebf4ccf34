// Printing: printer device contexts, print jobs, the device-mode and device-names blocks, and the
// list of printers.
//
// A printer device context draws with every GDI call into a page of printerDpi dots per inch;
// each finished page becomes one page of a PDF document. "Print to PDF" writes that document to
// DOCINFO.lpszOutput (a Windows-form path) or, without one, to "<document name>.pdf" in the
// user's documents folder (never over an existing file: " (2)", " (3)" ... are added). A CUPS
// printer gets the document through `lp -d <printer> [-n <copies>] <file>`, unless lpszOutput
// names a file (print to file), which is then written as for "Print to PDF".
#pragma once

#include <string>
#include <vector>

#include "platform/ui/WinGdi.h"

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

// The device mode, laid out as the system's 156-byte block (programs copy it byte for byte).
struct DEVMODE {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
typedef DEVMODE* LPDEVMODE;
typedef DEVMODE DEVMODEA;
static_assert(sizeof(DEVMODE) == 156);

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr WORD DM_SPECVERSION = 0x0401;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;
constexpr short DMCOLLATE_FALSE = 0;
constexpr short DMCOLLATE_TRUE = 1;

// The device-names block: offsets (in characters from the start of the block) of the driver,
// device and output names that follow it.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;
constexpr WORD DN_DEFAULTPRN = 0x0001;

typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

struct DOCINFO {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;  // a file to print into, or null
  LPCSTR lpszDatatype;
  DWORD fwType;
};
typedef DOCINFO* LPDOCINFO;
typedef DOCINFO DOCINFOA;

constexpr DWORD ERROR_PRINT_CANCELLED = 63;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int DT_RASPRINTER = 2;

// A printer device context for `device` (a printer name of skarn::Printers; "Print to PDF" when
// null or empty; the driver and output names are not needed). The device mode chooses paper,
// orientation, copies and collation. The driver "DISPLAY" gives a device context of the screen.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode);
// An information context: a printer device context that is only asked (GetDeviceCaps, text
// metrics); it takes no job.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode);
// The job: a positive job number, or SP_ERROR (the last error tells why).
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
// Called with 0 at every StartPage and EndPage; FALSE aborts the job (EndPage then gives SP_ERROR).
int SetAbortProc(HDC hdc, ABORTPROC proc);

namespace skarn {

struct PrinterInfo {
  std::string name;
  bool cups = false;  // else "Print to PDF"
  bool isDefault = false;
};

class Printers {
 public:
  static constexpr const char* kPdfPrinter = "Print to PDF";
  static constexpr int kPrinterDpi = 300;
  // "Print to PDF" first, then the CUPS printers `lpstat -e` lists (when lpstat can be run).
  // The default is the CUPS default destination (`lpstat -d`), else "Print to PDF".
  static std::vector<PrinterInfo> list();
  static PrinterInfo defaultPrinter();
  // The printer of that name (letter case ignored), or nothing.
  static bool find(const std::string& name, PrinterInfo* out);
  // The device mode the printer starts with: paper from /etc/papersize ("a4" gives A4, anything
  // else Letter), portrait, one copy, colour.
  static DEVMODE defaultDevMode(const std::string& name);
  // Paper size in tenths of a millimetre for a DMPAPER_ value (Letter for unknown values).
  static SIZE paperTenthsMm(short paper);
};

}  // namespace skarn
