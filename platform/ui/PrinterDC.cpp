// Printer device contexts and print jobs on cairo PDF surfaces.
#include <cairo-pdf.h>
#include <cairo.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <system_error>

#include "platform/base/WinText.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/LastError.h"
#include "platform/base/Launcher.h"
#include "platform/base/PathMap.h"
#include "platform/base/Roots.h"
#include "platform/base/SpecialFolders.h"
#include "platform/ui/FontEngine.h"
#include "platform/ui/PrintJob.h"

namespace fs = std::filesystem;

namespace skarn {

namespace {

// Upper limit on the wait for lp to take a job.
constexpr auto kLpTimeout = std::chrono::seconds(60);
// Shared by all jobs of the process; each successful startDoc takes the next id, starting at 1.
std::atomic<int> g_nextJob{1};

// Converts tenths of a millimetre to dots, rounding to the nearest dot: 254 tenths make an inch,
// and adding 127, half of 254, before dividing rounds. Example at 600 dpi: 2159 tenths gives
// (1295400 + 127) / 254 = 5100 dots. The product is taken in long long so large sizes do not
// overflow int.
int dotsOf(int tenthsMm, int dpi) {
  return static_cast<int>((static_cast<long long>(tenthsMm) * dpi + 127) / 254);
}

// A document name as a file name: no folder separators or characters other systems refuse.
std::string fileNameFor(const char* docName) {
  std::string name = docName && *docName ? docName : "Document";
  // Example: "../a:b" becomes ".._a_b", then "_a_b" once the leading dots are stripped; a null or
  // empty name, or one stripped to nothing, gives "Document".
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("/\\:*?\"<>|", c)) c = '_';
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
  // Cut to 200 bytes.
  if (name.size() > 200) name.resize(200);
  return name.empty() ? "Document" : name;
}

fs::path documentsFolder() {
  char folder[MAX_PATH] = {};
  if (SHGetFolderPath(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder) != 0)
    return {};
  return PathMap::toLinux(folder);
}

// "<name>.pdf" in the folder, or "<name> (n).pdf" for the first n that is free.
fs::path freeName(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::path candidate = folder / (name + ".pdf");
  // Tries "(2)" up to "(9999)". A failed existence check counts as free, and if every name is
  // taken the search stops at "(9999)".
  for (int n = 2; fs::exists(candidate, ec) && n < 10000; ++n)
    candidate = folder / (name + " (" + std::to_string(n) + ").pdf");
  return candidate;
}

}  // namespace

PrintJob::PrintJob(PrinterInfo printer, const DEVMODE& devMode, bool infoOnly)
    : m_printer(std::move(printer)), m_devMode(devMode), m_infoOnly(infoOnly) {
  // Without DM_PAPERSIZE the page is letter. An explicit width and length, both flagged and both
  // positive, override the size table.
  short paper = (devMode.dmFields & DM_PAPERSIZE) ? devMode.dmPaperSize : DMPAPER_LETTER;
  SIZE tenths = Printers::paperTenthsMm(paper);
  if ((devMode.dmFields & DM_PAPERWIDTH) && (devMode.dmFields & DM_PAPERLENGTH) && devMode.dmPaperWidth > 0 &&
      devMode.dmPaperLength > 0)
    tenths = {devMode.dmPaperWidth, devMode.dmPaperLength};
  // Landscape swaps the dimensions before conversion, so dots and points both describe the turned
  // page.
  if ((devMode.dmFields & DM_ORIENTATION) && devMode.dmOrientation == DMORIENT_LANDSCAPE)
    std::swap(tenths.cx, tenths.cy);
  m_physical = {dotsOf(tenths.cx, m_dpi), dotsOf(tenths.cy, m_dpi)};
  // Points for the PDF page: 72 per inch and 254 tenths per inch.
  m_widthPt = tenths.cx * 72.0 / 254.0;
  m_heightPt = tenths.cy * 72.0 / 254.0;
  // A real printer cannot print to the paper's edge; a PDF page can.
  if (m_printer.cups) m_offset = {m_dpi / 4, m_dpi / 4};
}

PrintJob::~PrintJob() {
  // A document still open at destruction is abandoned: the PDF surface is dropped and the
  // temporary file removed.
  if (m_docOpen) {
    closeDocument();
    removeFiles();
  }
}

void PrintJob::attach(DeviceContext& dc) {
  dc.kind = DeviceContext::Kind::Printer;
  // A 1 by 1 buffer keeps the target non-null before any page exists.
  if (!dc.target) dc.target = std::make_shared<PixelBuffer>(1, 1);
  dc.origin = m_offset;
  dc.visible = Region();
}

int PrintJob::caps(int index) const {
  // The printable area leaves out the offset on both sides.
  int width = m_physical.cx - 2 * m_offset.x, height = m_physical.cy - 2 * m_offset.y;
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return DT_RASPRINTER;
    case HORZSIZE:
      // Millimetres, computed as dots * 254 / (dpi * 10). Example: 5100 dots at 600 dpi gives 215.
      return static_cast<int>(width * 254LL / (m_dpi * 10LL));
    case VERTSIZE:
      return static_cast<int>(height * 254LL / (m_dpi * 10LL));
    case HORZRES:
      return width;
    case VERTRES:
      return height;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
      // -1 reports no fixed count.
      return -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return m_dpi;
    case COLORRES:
      return 24;
    case PHYSICALWIDTH:
      return m_physical.cx;
    case PHYSICALHEIGHT:
      return m_physical.cy;
    case PHYSICALOFFSETX:
      return m_offset.x;
    case PHYSICALOFFSETY:
      return m_offset.y;
    default:
      return 0;
  }
}

bool PrintJob::keepGoing(HDC hdc) {
  // Without an abort procedure the job always goes on; with one, a zero return cancels it.
  return !m_abortProc || m_abortProc(hdc, 0);
}

int PrintJob::startDoc(HDC, DeviceContext&, const DOCINFO* info) {
  // An information context from CreateIC cannot print, and a job holds only one open document at a
  // time.
  if (m_infoOnly || m_docOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  m_docName = info && info->lpszDocName ? info->lpszDocName : "";
  const char* output = info ? info->lpszOutput : nullptr;
  // Output goes to lpszOutput when it is given, to lp (an empty target) for a CUPS printer, and
  // otherwise to a free file name in the documents folder.
  if (output && *output) {
    m_target = PathMap::toLinux(output);
  } else if (m_printer.cups) {
    m_target.clear();
  } else {
    fs::path folder = documentsFolder();
    if (folder.empty()) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return SP_ERROR;
    }
    m_target = freeName(folder, fileNameFor(info ? info->lpszDocName : nullptr));
  }
  std::error_code ec;
  // The target's folder must already exist; it is not created.
  if (!m_target.empty() && !fs::is_directory(m_target.parent_path(), ec)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return SP_ERROR;
  }
  // The temporary file lies beside the target so that AtomicFile::commit can replace the target
  // with it.
  try {
    // A job for lp waits in the runtime folder, which only this user can read.
    m_temporary =
        AtomicFile::createTemporaryBeside(m_target.empty() ? Roots::runtime() / "print-job.pdf" : m_target);
  } catch (const std::exception&) {
    m_temporary.clear();
  }
  if (m_temporary.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  // The page size given here is set again for each page in endPage().
  m_pdf = cairo_pdf_surface_create(m_temporary.c_str(), m_widthPt, m_heightPt);
  if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS) {
    // closeDocument releases the failed surface, and removeFiles deletes the temporary file
    // created above.
    closeDocument();
    removeFiles();
    SetLastError(ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  if (!m_docName.empty()) cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_TITLE, m_docName.c_str());
  cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_CREATOR, "Skarn Desktop");
  m_docOpen = true;
  m_pages = 0;
  // Returns the job id, which is positive, as StartDoc's success value.
  return g_nextJob++;
}

int PrintJob::startPage(HDC hdc, DeviceContext& dc) {
  if (!m_docOpen || m_pageOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  if (!keepGoing(hdc)) {
    abortDoc(dc);
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  // The page buffer is allocated once per job at full physical size and reused; each page starts
  // white and with no text runs.
  if (!m_page) m_page = std::make_shared<PixelBuffer>(m_physical.cx, m_physical.cy);
  m_page->fill(0xFFFFFF);
  m_text.clear();
  dc.target = m_page;
  // Drawing is clipped to the printable area inside the offset.
  dc.visible = Region(RECT{m_offset.x, m_offset.y, m_physical.cx - m_offset.x, m_physical.cy - m_offset.y});
  m_pageOpen = true;
  return 1;
}

int PrintJob::endPage(HDC hdc, DeviceContext& dc) {
  if (!m_pageOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  m_pageOpen = false;
  dc.visible = Region();
  // Each page gets the job's size in points.
  cairo_pdf_surface_set_size(m_pdf, m_widthPt, m_heightPt);
  cairo_t* cr = cairo_create(m_pdf);
  // Scales dots to points, so the page buffer painted at 0,0 covers the PDF page exactly.
  cairo_scale(cr, 72.0 / m_dpi, 72.0 / m_dpi);
  // Flushes direct pixel writes before cairo reads the buffer as a source.
  m_page->flush();
  cairo_set_source_surface(cr, m_page->surface(), 0, 0);
  cairo_paint(cr);
  // Text runs go on top of the raster image as PDF text and are then cleared.
  writeText(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  // The page counts as written even when the abort procedure then cancels the job.
  ++m_pages;
  if (!keepGoing(hdc)) {
    abortDoc(dc);
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  return 1;
}

int PrintJob::endDoc(HDC hdc, DeviceContext& dc) {
  if (!m_docOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // An open page is finished first; if that fails, endPage has already aborted the job or reported
  // the error.
  if (m_pageOpen && endPage(hdc, dc) == SP_ERROR) return SP_ERROR;
  // Finishing writes out the PDF, and its status tells whether the file was written completely.
  cairo_surface_finish(m_pdf);
  bool written = cairo_surface_status(m_pdf) == CAIRO_STATUS_SUCCESS;
  closeDocument();
  if (!written) {
    removeFiles();
    SetLastError(ERROR_WRITE_FAULT);
    return SP_ERROR;
  }
  if (m_target.empty()) {
    bool handed = handToLp();
    // The temporary file is removed whether or not lp accepted it.
    removeFiles();
    if (!handed) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return SP_ERROR;
    }
    return 1;
  }
  if (!AtomicFile::commit(m_temporary, m_target)) {
    removeFiles();
    SetLastError(ERROR_WRITE_FAULT);
    return SP_ERROR;
  }
  // After the commit the temporary path no longer names a file of the job, so clearing it keeps
  // removeFiles and the destructor off the committed file.
  m_temporary.clear();
  return 1;
}

int PrintJob::abortDoc(DeviceContext& dc) {
  if (!m_docOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // Drops the open page and its text without writing them.
  m_pageOpen = false;
  m_text.clear();
  dc.visible = Region();
  closeDocument();
  removeFiles();
  return 1;
}

void PrintJob::closeDocument() {
  if (m_pdf) cairo_surface_destroy(m_pdf);
  m_pdf = nullptr;
  m_docOpen = false;
  m_pageOpen = false;
}

void PrintJob::removeFiles() {
  // Removed through the file layer, which also lets go of the lock the job holds on the file.
  if (!m_temporary.empty()) AtomicFile::discardTemporary(m_temporary);
  m_temporary.clear();
}

void PrintJob::addText(const LOGFONT& font, std::string_view text, int x, int baseline, uint32_t rgb,
                       const Region& clip) {
  if (!m_pageOpen) return;
  // The clip is kept as a list of rectangles; text given while no page is open is dropped.
  m_text.push_back({font, std::string(text), x, baseline, rgb, clip.rects()});
}

void PrintJob::writeText(cairo_t* cr) {
  for (const TextRun& run : m_text) {
    cairo_save(cr);
    // The clip is the union of the run's rectangles; an empty list clips everything away.
    for (const RECT& r : run.clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    FontEngine::get().draw(cr, run.font, run.text, run.x, run.baseline, run.rgb);
    cairo_restore(cr);
  }
  m_text.clear();
}

bool PrintJob::handToLp() {
  std::vector<std::string> args{"-d", m_printer.name};
  // Example: printer "office", 3 copies and the title "Report" give lp -d office -n 3 -t Report
  // followed by the file.
  if ((m_devMode.dmFields & DM_COPIES) && m_devMode.dmCopies > 1)
    args.insert(args.end(), {"-n", std::to_string(m_devMode.dmCopies)});
  if (!m_docName.empty()) args.insert(args.end(), {"-t", m_docName});
  args.push_back(m_temporary.string());
  // Succeeds only when lp exits with 0 within the timeout.
  return Launcher::run("lp", args, nullptr, kLpTimeout) == 0;
}

int printerDeviceCaps(const DeviceContext& dc, int index) {
  // A context without a print job reports 0 for every index.
  return dc.printJob ? dc.printJob->caps(index) : 0;
}

}  // namespace skarn

using namespace skarn;

namespace {

HDC createPrinterDC(LPCSTR device, const DEVMODE* devMode, bool infoOnly) {
  PrinterInfo printer;
  std::string name = device ? device : "";
  // With no device name, the name comes from the device mode, read up to CCHDEVICENAME bytes
  // because that field need not end with a null.
  if (name.empty() && devMode)
    name = std::string(reinterpret_cast<const char*>(devMode->dmDeviceName),
                       strnlen(reinterpret_cast<const char*>(devMode->dmDeviceName), CCHDEVICENAME));
  if (!Printers::find(name, &printer)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  DEVMODE mode = Printers::defaultDevMode(printer.name);
  // Only the flagged fields of the caller's mode override the printer's defaults.
  if (devMode) {
    DWORD fields = devMode->dmFields;
    if (fields & DM_ORIENTATION) mode.dmOrientation = devMode->dmOrientation;
    if (fields & DM_PAPERSIZE) mode.dmPaperSize = devMode->dmPaperSize;
    // A custom width and length are taken only as a pair; otherwise their flags are cleared so the
    // paper size decides.
    if ((fields & DM_PAPERWIDTH) && (fields & DM_PAPERLENGTH)) {
      mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      mode.dmPaperWidth = devMode->dmPaperWidth;
      mode.dmPaperLength = devMode->dmPaperLength;
    } else {
      mode.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
    }
    if (fields & DM_COPIES) mode.dmCopies = devMode->dmCopies;
    if (fields & DM_COLLATE) mode.dmCollate = devMode->dmCollate;
  } else {
    mode.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
  }
  auto job = std::make_shared<PrintJob>(printer, mode, infoOnly);
  auto dc = std::make_unique<DeviceContext>();
  auto& t = GdiTable::get();
  // The new context starts with the stock black pen, white brush and system font.
  dc->state.pen = t.stock(BLACK_PEN);
  dc->state.penObject = t.find(dc->state.pen);
  dc->state.brush = t.stock(WHITE_BRUSH);
  dc->state.brushObject = t.find(dc->state.brush);
  dc->state.font = t.stock(SYSTEM_FONT);
  dc->state.fontObject = t.find(dc->state.font);
  // attach() sets the printer kind, a placeholder target and an empty visible region before the
  // job is stored on the context.
  job->attach(*dc);
  dc->printJob = std::move(job);
  return t.addDC(std::move(dc));
}

// On failure dcOut is left unchanged and ERROR_INVALID_HANDLE is set.
PrintJob* jobOf(HDC hdc, DeviceContext** dcOut) {
  DeviceContext* dc = GdiTable::get().findDC(hdc);
  if (!dc || !dc->printJob) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  *dcOut = dc;
  return dc->printJob.get();
}

}  // namespace

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODE* devMode) {
  // The driver "DISPLAY", in any letter case, gives a screen context; any other driver opens a
  // printer.
  if (driver && _stricmp(driver, "DISPLAY") == 0) return GetDC(nullptr);
  return createPrinterDC(device, devMode, false);
}

// Same printer lookup as CreateDC, but the job refuses StartDoc.
HDC CreateIC(LPCSTR, LPCSTR device, LPCSTR, const DEVMODE* devMode) {
  return createPrinterDC(device, devMode, true);
}

int StartDoc(HDC hdc, const DOCINFO* info) {
  DeviceContext* dc = nullptr;
  PrintJob* job = jobOf(hdc, &dc);
  return job ? job->startDoc(hdc, *dc, info) : SP_ERROR;
}

int StartPage(HDC hdc) {
  DeviceContext* dc = nullptr;
  PrintJob* job = jobOf(hdc, &dc);
  return job ? job->startPage(hdc, *dc) : SP_ERROR;
}

int EndPage(HDC hdc) {
  DeviceContext* dc = nullptr;
  PrintJob* job = jobOf(hdc, &dc);
  return job ? job->endPage(hdc, *dc) : SP_ERROR;
}

int EndDoc(HDC hdc) {
  DeviceContext* dc = nullptr;
  PrintJob* job = jobOf(hdc, &dc);
  return job ? job->endDoc(hdc, *dc) : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  DeviceContext* dc = nullptr;
  PrintJob* job = jobOf(hdc, &dc);
  return job ? job->abortDoc(*dc) : SP_ERROR;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  DeviceContext* dc = nullptr;
  PrintJob* job = jobOf(hdc, &dc);
  if (!job) return SP_ERROR;
  job->setAbortProc(proc);
  return 1;
}
