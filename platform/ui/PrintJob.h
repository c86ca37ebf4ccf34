// The page and the job behind a printer device context: page geometry from the device mode, the
// page being drawn (a pixel buffer at the printer's resolution) and the PDF document the finished
// pages go into, written to its file or handed to lp when the job ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Printing.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace skarn {

class PrintJob {
 public:
  PrintJob(PrinterInfo printer, const DEVMODE& devMode, bool infoOnly);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Points the device context at an empty page area (nothing drawn lands anywhere).
  void attach(DeviceContext& dc);
  int caps(int index) const;

  int startDoc(HDC hdc, DeviceContext& dc, const DOCINFO* info);
  int startPage(HDC hdc, DeviceContext& dc);
  int endPage(HDC hdc, DeviceContext& dc);
  int endDoc(HDC hdc, DeviceContext& dc);
  int abortDoc(DeviceContext& dc);
  void setAbortProc(ABORTPROC proc) { m_abortProc = proc; }
  // Text of the page (target coordinates), written as PDF text over the page's other drawing.
  void addText(const LOGFONT& font, std::string_view text, int x, int baseline, uint32_t rgb,
               const Region& clip);

 private:
  bool keepGoing(HDC hdc);
  void closeDocument();
  void removeFiles();
  bool handToLp();
  void writeText(cairo_t* cr);

  struct TextRun {
    LOGFONT font;
    std::string text;
    int x;
    int baseline;
    uint32_t rgb;
    std::vector<RECT> clip;
  };

  PrinterInfo m_printer;
  DEVMODE m_devMode;
  bool m_infoOnly;
  int m_dpi = Printers::kPrinterDpi;
  SIZE m_physical{};  // dots
  POINT m_offset{};   // dots of the unprintable edge
  double m_widthPt = 0;
  double m_heightPt = 0;

  ABORTPROC m_abortProc = nullptr;
  bool m_docOpen = false;
  bool m_pageOpen = false;
  int m_pages = 0;
  std::string m_docName;
  std::shared_ptr<PixelBuffer> m_page;
  std::vector<TextRun> m_text;  // of the page being drawn
  cairo_surface_t* m_pdf = nullptr;
  std::filesystem::path m_temporary;  // the document while it is written
  std::filesystem::path m_target;     // where it goes (empty: to lp)
};

// GetDeviceCaps of a printer device context.
int printerDeviceCaps(const DeviceContext& dc, int index);

}  // namespace skarn
