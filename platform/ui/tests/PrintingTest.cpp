// Printer device contexts: page geometry, PDF jobs (read back through pdftoppm when present),
// the default output file, lp for CUPS printers, and aborted jobs.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/base/FaultInjection.h"
#include "platform/base/Launcher.h"
#include "platform/base/PathMap.h"
#include "platform/base/Roots.h"
#include "platform/ui/UI.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;
using skarn::Launcher;
using skarn::Printers;

namespace {

// Sets only paper size and orientation: dmFields tells the driver which members to read, and
// dmSize tells it which DEVMODE layout it was given. Tests that need more, such as copies, OR
// further flags in afterwards.
DEVMODE paper(short size, short orientation = DMORIENT_PORTRAIT) {
  DEVMODE dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = size;
  dm.dmOrientation = orientation;
  return dm;
}

// Reads in binary so the PDF bytes reach the checks unchanged.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Walks each PATH entry split on ':' and looks for an executable of that name. Empty entries are
// skipped rather than taken as the current directory, and an unset PATH finds nothing. Used to
// skip the checks that need the poppler tools.
bool have(const char* program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// Share of dark pixels in a rectangle given in fractions of the page.
double darkShare(cairo_surface_t* png, double x0, double y0, double x1, double y1) {
  // The fractions are scaled by the image size and truncated, and the far edge is excluded. For
  // example, at 170 pixels wide, 0.1 to 0.5 covers columns 17 through 84.
  int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  int stride = cairo_image_surface_get_stride(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  int dark = 0, all = 0;
  for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
    for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
      // Reads each pixel as one native 32-bit word, assuming cairo's 4-byte layout with red in
      // bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
      uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
      // A pixel is dark when its channel sum is under 288. Black counts, and so does the blue
      // RGB(0, 0, 160) of page two (sum 160), while white does not.
      dark += sum < 3 * 96;
      ++all;
    }
  // An empty rectangle yields 0 instead of dividing by zero.
  return all ? static_cast<double>(dark) / all : 0;
}

// Walks the rectangle like darkShare, but counts a pixel only when red is above 180 and green and
// blue are both below 60. The RGB(220, 0, 0) bitmap passes; black and white do not.
double redShare(cairo_surface_t* png, double x0, double y0, double x1, double y1) {
  int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  int stride = cairo_image_surface_get_stride(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  int red = 0, all = 0;
  for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
    for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
      uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      red += ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
      ++all;
    }
  return all ? static_cast<double>(red) / all : 0;
}

// Recording is turned on and the list emptied before each test, and turned off and emptied after.
// Clearing also drops canned responses, so neither launches nor answers leak between tests.
class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    Launcher::setRecording(true);
    Launcher::clearRecorded();
  }
  void TearDown() override {
    Launcher::setRecording(false);
    Launcher::clearRecorded();
  }
  // The host directory that C: maps to in the current test home; Windows paths such as
  // C:\out\job.pdf are checked under it.
  fs::path driveC() { return skarn::testing::TestHome::current()->driveC(); }
};

// Sizes are 300 dpi pixel counts and truncated millimetres. Letter is 8.5 by 11 inches, giving
// 2550 by 3300 pixels, and 215.9 mm becomes 215. For A4, 2480 pixels is 209.97 mm, giving 209.
// Landscape swaps both pairs.
TEST_F(Printing, PageGeometryFollowsTheDeviceMode) {
  struct Case {
    short paper;
    short orientation;
    int horzRes, vertRes, horzSize, vertSize;
  } cases[] = {
      {DMPAPER_LETTER, DMORIENT_PORTRAIT, 2550, 3300, 215, 279},
      {DMPAPER_A4, DMORIENT_PORTRAIT, 2480, 3508, 209, 297},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 3508, 2480, 297, 209},
  };
  for (const Case& c : cases) {
    DEVMODE dm = paper(c.paper, c.orientation);
    // Names the driver "winspool" here, while the other tests pass a null driver; both forms must
    // give a printer context.
    HDC dc = CreateDC("winspool", Printers::kPdfPrinter, nullptr, &dm);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.horzRes);  // a PDF page has no unprintable edge
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzSize);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertSize);
    DeleteDC(dc);
  }
}

TEST_F(Printing, TwoPageJobWritesAPdfShowingWhatWasDrawn) {
  fs::create_directories(driveC() / "out");
  DEVMODE dm = paper(DMPAPER_LETTER);
  HDC dc = CreateDC(nullptr, Printers::kPdfPrinter, nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  // Printable size in pixels. Everything below is drawn at tenths of it, so positions can be
  // checked as page fractions once the PDF is rasterised.
  int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  // The output path uses "Out" while the folder was created and is later checked as "out", so the
  // drive mapping has to resolve the name regardless of case.
  DOCINFO di{sizeof(DOCINFO), "Two pages", "C:\\Out\\job.pdf", nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);

  // Page 1: large text in the top left quarter, a black box in the bottom right quarter.
  ASSERT_GT(StartPage(dc), 0);
  // A negative height selects by character height: 48 points at 300 dpi is MulDiv(48, 300, 72) =
  // 200 pixels.
  HFONT font = CreateFont(-MulDiv(48, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0,
                          0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, w / 10, h / 10, "PAGE ONE", 8);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, w * 6 / 10, h * 6 / 10, w * 9 / 10, h * 9 / 10);
  // A small red bitmap stretched over the top right quarter.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  RECT all{0, 0, 8, 8};
  HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
  FillRect(memory, &all, red);
  // The 8 by 8 red bitmap is stretched to 3/10 of the page each way, starting at (0.6, 0.1).
  // redShare later checks 0.62 to 0.88 by 0.12 to 0.38, inset from its edges so scaling blur does
  // not count.
  StretchBlt(dc, w * 6 / 10, h / 10, w * 3 / 10, h * 3 / 10, memory, 0, 0, 8, 8, SRCCOPY);
  // The bitmap is selected out of the memory context before either of them is deleted.
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
  DeleteObject(bitmap);
  DeleteObject(red);
  ASSERT_GT(EndPage(dc), 0);

  // Page 2: a thick line across the top half and a filled ellipse in the bottom left quarter.
  ASSERT_GT(StartPage(dc), 0);
  // The 90-pixel pen is 90/3300, about 0.027 of the page height, centred on 0.25. The line
  // therefore spans roughly 0.236 to 0.264, which contains the 0.245 to 0.255 band checked on page
  // two.
  HPEN pen = CreatePen(PS_SOLID, 90, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, w / 10, h / 4, nullptr);
  LineTo(dc, w * 9 / 10, h / 4);
  SelectObject(dc, oldPen);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
  SelectObject(dc, blue);
  Ellipse(dc, w / 10, h * 6 / 10, w * 4 / 10, h * 9 / 10);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  SelectObject(dc, oldFont);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteDC(dc);
  DeleteObject(font);
  DeleteObject(pen);
  DeleteObject(blue);

  fs::path pdf = driveC() / "out" / "job.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  std::string bytes = readFile(pdf);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("Two pages"), std::string::npos);  // the title
  // Only the first entry is compared, which is meaningful because the folder should hold just the
  // PDF at this point.
  EXPECT_EQ(fs::directory_iterator(driveC() / "out")->path(), pdf) << "no temporary file is left";

  // Recording is switched off so the launches below run the real tools and hand back their output.
  Launcher::setRecording(false);
  if (have("pdftotext")) {
    std::string text;
    ASSERT_EQ(Launcher::run("pdftotext", {pdf.string(), "-"}, &text), 0);
    EXPECT_NE(text.find("PAGE ONE"), std::string::npos) << "text is written as text";
  }
  if (!have("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  fs::path prefix = driveC() / "out" / "page";
  // At 20 dpi a Letter page becomes 170 by 220 pixels. pdftoppm writes one numbered PNG per page
  // under the prefix, so sorting the names puts page one first.
  ASSERT_EQ(Launcher::run("pdftoppm", {"-r", "20", "-png", pdf.string(), prefix.string()}), 0);
  std::vector<fs::path> pages;
  for (const auto& e : fs::directory_iterator(driveC() / "out"))
    if (e.path().extension() == ".png") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  ASSERT_EQ(pages.size(), 2u);

  cairo_surface_t* one = cairo_image_surface_create_from_png(pages[0].c_str());
  cairo_surface_t* two = cairo_image_surface_create_from_png(pages[1].c_str());
  ASSERT_EQ(cairo_surface_status(one), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(two), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(one), 170);  // 8.5 inches at 20 dots per inch
  EXPECT_GT(darkShare(one, 0.1, 0.1, 0.5, 0.15), 0.1) << "the text";
  EXPECT_GT(darkShare(one, 0.62, 0.62, 0.88, 0.88), 0.9) << "the box";
  // The lower left quarter of page one had nothing drawn.
  EXPECT_LT(darkShare(one, 0.1, 0.6, 0.4, 0.9), 0.01);
  EXPECT_GT(redShare(one, 0.62, 0.12, 0.88, 0.38), 0.9) << "the bitmap";
  EXPECT_GT(darkShare(two, 0.2, 0.245, 0.8, 0.255), 0.8) << "the line";
  EXPECT_GT(darkShare(two, 0.2, 0.7, 0.3, 0.8), 0.9) << "the ellipse";
  // The lower right quarter of page two had nothing drawn.
  EXPECT_LT(darkShare(two, 0.6, 0.6, 0.9, 0.9), 0.01);
  EXPECT_LT(darkShare(two, 0.1, 0.1, 0.5, 0.15), 0.01) << "page two starts blank";
  cairo_surface_destroy(one);
  cairo_surface_destroy(two);
}

// No device and no output file are given, so each job lands in the Documents folder. The ':' in
// the title becomes '_', and the second job with the same title gets " (2)" instead of overwriting
// the first.
TEST_F(Printing, WithoutAnOutputFileTheJobGoesToTheDocumentsFolderUnderAFreeName) {
  for (int i = 0; i < 2; ++i) {
    HDC dc = CreateDC(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO di{sizeof(DOCINFO), "To Do: List", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    TextOut(dc, 100, 100, "x", 1);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
  }
  char folder[MAX_PATH];
  // CSIDL_PERSONAL is the Documents folder, and TRUE creates it if missing. PathMap turns its
  // Windows path into the host path.
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_PERSONAL, TRUE));
  fs::path docs = skarn::PathMap::toLinux(folder);
  EXPECT_TRUE(fs::exists(docs / "To Do_ List.pdf"));
  EXPECT_TRUE(fs::exists(docs / "To Do_ List (2).pdf"));
}

TEST_F(Printing, CupsPrintersAreListedAndGetTheDocumentThroughLp) {
  Launcher::clearRecorded();
  // The canned lpstat output lists two CUPS destinations, one per line. Printers::list puts the
  // PDF printer first and then these names in order.
  Launcher::setResponse("lpstat", 0, "office\nlab\n");
  std::vector<skarn::PrinterInfo> list = Printers::list();
  ASSERT_FALSE(Launcher::recorded().empty());
  EXPECT_EQ(Launcher::recorded()[0], (Launcher::Launch{"lpstat", {"-e"}}));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, Printers::kPdfPrinter);
  EXPECT_EQ(list[1].name, "office");
  EXPECT_TRUE(list[2].cups);

  DEVMODE dm = paper(DMPAPER_LETTER);
  // Copies are added on top of the paper fields; they must reach lp as "-n 2".
  dm.dmFields |= DM_COPIES;
  dm.dmCopies = 2;
  HDC dc = CreateDC(nullptr, "lab", nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  // 75 pixels is 0.25 inch at 300 dpi. HORZRES loses that margin on both sides, 2 × 75 = 150,
  // giving 2400.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 75);  // a quarter inch a printer cannot reach
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550 - 150);
  DOCINFO di{sizeof(DOCINFO), "Memo", nullptr, nullptr, 0};
  // Because recording is cleared before StartDoc, the only launch recorded is the one made by
  // EndDoc.
  Launcher::clearRecorded();  // forgets the answers too
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  std::vector<Launcher::Launch> launches = Launcher::recorded();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, "lp");
  std::vector<std::string> args = launches[0].arguments;
  // The six options are followed by the path of the spooled file as the last argument.
  ASSERT_EQ(args.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1),
            (std::vector<std::string>{"-d", "lab", "-n", "2", "-t", "Memo"}));
  EXPECT_FALSE(fs::exists(args.back())) << "the spooled copy is removed";

  Launcher::setResponse("lpstat", 0, "office\nlab\n");
  Launcher::setResponse("lp", 1);
  dc = CreateDC(nullptr, "office", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartDoc(dc, &di), 0);
  EXPECT_EQ(EndDoc(dc), SP_ERROR) << "a refused job is reported";
  DeleteDC(dc);
}

// For each way a job can end, this counts the process's descriptors that point into the folder:
// before the job, while it is open, and after it ends. The count must rise during the job and
// return afterwards, and the output folder must end empty. File jobs are watched in "held"; the lp
// job spools in the runtime root.
TEST_F(Printing, AJobThatEndsWithoutItsFileLetsGoOfIt) {
  const fs::path out = driveC() / "held";
  fs::create_directories(out);
  // The descriptors of this process open on files of the folder, removed ones included.
  const auto openIn = [](const fs::path& folder) {
    int count = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      const std::string target = fs::read_symlink(fd.path(), ec).string();
      // The trailing "/" keeps a folder whose name only starts with this one from matching. A
      // removed file still shows its old path here, so the prefix test counts it.
      if (!ec && target.starts_with(folder.string() + "/")) ++count;
    }
    return count;
  };
  skarn::ScopedFaultReset faults;
  Launcher::setResponse("lpstat", 0, "office\n");
  struct Case {
    const char* what;
    const char* printer;
    const char* output;
    std::function<void(HDC&)> end;
  };
  const Case cases[] = {
      {"a save that fails", Printers::kPdfPrinter, "C:\\held\\job.pdf",
       [](HDC& dc) {
         // Makes the first rename fail, so the save at EndDoc reports SP_ERROR.
         skarn::FaultInjection::failNth(skarn::FaultInjection::Op::Rename, 1);
         EXPECT_EQ(EndDoc(dc), SP_ERROR);
       }},
      {"an aborted job", Printers::kPdfPrinter, "C:\\held\\job.pdf",
       [](HDC& dc) { EXPECT_GT(AbortDoc(dc), 0); }},
      {"a context deleted in the middle", Printers::kPdfPrinter, "C:\\held\\job.pdf",
       [](HDC& dc) {
         DeleteDC(dc);
         dc = nullptr;
       }},
      {"a job handed to lp", "office", nullptr, [](HDC& dc) { EXPECT_GT(EndDoc(dc), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = c.output ? out : skarn::Roots::runtime();
    const int before = openIn(folder);
    HDC dc = CreateDC(nullptr, c.printer, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO di{sizeof(DOCINFO), "x", c.output, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    ASSERT_GT(openIn(folder), before) << "the job holds its temporary file";
    c.end(dc);
    EXPECT_EQ(openIn(folder), before) << "nothing stays open on the removed file";
    // Checked in every case, including the lp job, which must not write into the output folder
    // either.
    EXPECT_TRUE(fs::is_empty(out));
    if (dc) DeleteDC(dc);
  }
}

TEST_F(Printing, FailedAndAbortedJobsLeaveNoFile) {
  fs::create_directories(driveC() / "out");
  // A display context must still report a raster display, and an unknown printer name must fail
  // with ERROR_INVALID_PRINTER_NAME.
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  DeleteDC(screen);
  EXPECT_EQ(CreateDC(nullptr, "no such printer", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);

  HDC dc = CreateDC(nullptr, Printers::kPdfPrinter, nullptr, nullptr);
  EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document yet";
  DOCINFO missing{sizeof(DOCINFO), "x", "C:\\nowhere\\x.pdf", nullptr, 0};
  // C:\nowhere is never created, so the job cannot open its file.
  EXPECT_EQ(StartDoc(dc, &missing), SP_ERROR);

  DOCINFO di{sizeof(DOCINFO), "x", "C:\\out\\aborted.pdf", nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  // AbortDoc already ended the job, so EndDoc has none to end.
  EXPECT_EQ(EndDoc(dc), SP_ERROR);

  // Static so the captureless lambda, converted to a plain function pointer, can reach it; it is
  // reset before use. The procedure allows the first call and stops the job on the second, so
  // StartPage passes and EndPage fails.
  static int calls;
  calls = 0;
  SetAbortProc(dc, [](HDC, int) -> BOOL { return ++calls < 2; });
  ASSERT_GT(StartDoc(dc, &di), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_EQ(EndPage(dc), SP_ERROR) << "the abort procedure stopped the job";
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);

  // Cleared because calls now stays at 2 or more and would stop every later job.
  SetAbortProc(dc, nullptr);
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  DeleteDC(dc);  // deleting the context mid-job abandons the job
  // All three jobs aimed at aborted.pdf, and none of them may leave it or a temporary file behind.
  EXPECT_TRUE(fs::is_empty(driveC() / "out"));
}

}  // namespace
