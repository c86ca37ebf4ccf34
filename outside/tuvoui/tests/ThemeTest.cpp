// The theme functions: theme files applied and refused, the list of theme files, and what each
// function paints, checked through the pixels of a memory bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoui/TuvoTheme.h"
#include "platform/base/Files.h"
#include "platform/mfc/MFC.h"

namespace {

// Canvases start in this colour, so the paint and text checks count any other pixel as drawn.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// CFile's modeCreate without modeNoTruncate empties an existing file, and the length comes from
// the std::string rather than a terminator, so the embedded zero bytes of the binary case are
// written whole.
void writeFile(const char* path, const std::string& text) {
  CFile file(path, CFile::modeCreate | CFile::modeWrite);
  file.Write(text.data(), static_cast<UINT>(text.size()));
}

// A version 1 theme that gives element 21 four distinct colours and a fill of kind 71 whose last
// colour is white, gives element 23 a red third colour and element 27 a blue one, sets a 10-point
// face and names item 11.
const char kEvening[] =
    "[Theme]\nVersion=1\nName=Evening\n"
    "[Colors]\n21=#102030,#405060,#708090,#A0B0C0\n23=#FFFFFF,#000000,#FF0000,#000000\n"
    "27=#000000,#000000,#0000FF,#000000\n"
    "[Fills]\n21=71,0,#000000,#FFFFFF\n"
    "[Fonts]\nFace=DejaVu Serif\nSize=10\n"
    "[Items]\n11=evening.bmp\n";

// A 40 x 20 bitmap in a memory context, white to begin with.
class Canvas {
 public:
  // The bitmap is made compatible with the screen rather than with the new memory context, whose
  // default bitmap is monochrome, so the colour checks read real RGB values; the original bitmap
  // is kept in m_old to be put back later.
  Canvas(int width = 40, int height = 20) : m_width(width), m_height(height) {
    m_dc.CreateCompatibleDC(nullptr);
    CClientDC screen(nullptr);
    m_bitmap.CreateCompatibleBitmap(&screen, width, height);
    m_old = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, width, height, kWhite);
  }
  // Selecting the original bitmap back takes m_bitmap out of the context, because GDI cannot
  // delete a bitmap that is still selected when the CBitmap member is destroyed.
  ~Canvas() { m_dc.SelectObject(m_old); }
  HDC dc() { return m_dc.m_hDC; }
  // Reads through the context, so it sees the bitmap only while it is selected; after release()
  // call reselect() before reading.
  COLORREF at(int x, int y) { return m_dc.GetPixel(x, y); }
  // Reads every pixel with GetPixel, so a 40 x 20 canvas costs 800 reads.
  int count(COLORREF colour) {
    int n = 0;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) n += at(x, y) == colour;
    return n;
  }
  CBitmap& bitmap() { return m_bitmap; }
  // Takes the bitmap out of the context so the functions can select it themselves.
  HBITMAP release() {
    m_dc.SelectObject(m_old);
    return static_cast<HBITMAP>(m_bitmap.m_hObject);
  }
  // Puts the bitmap back so at() and count() read it again, and refreshes m_old for the
  // destructor.
  void reselect() { m_old = m_dc.SelectObject(&m_bitmap); }

 private:
  int m_width, m_height;
  CDC m_dc;
  CBitmap m_bitmap;
  // Null until the constructor's first SelectObject stores the context's original bitmap.
  CBitmap* m_old = nullptr;
};

// SetUp makes the themes folder, where an existing folder only makes CreateDirectory fail
// harmlessly, and requires Ordinal102 to succeed; TearDown calls Ordinal102 and then Ordinal104,
// which the font test shows releases the cached fonts, so each test starts from the same state.
class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::CreateDirectory("C:\\Themes", nullptr);
    ASSERT_TRUE(Ordinal102());
  }
  void TearDown() override {
    Ordinal102();
    Ordinal104();
  }
  // Passing null for the three outputs it does not need relies on Ordinal115 accepting null
  // pointers; if the call does not return 0, a failure is recorded and 0 is returned.
  static COLORREF fillOf(int element) {
    COLORREF fill = 0;
    EXPECT_EQ(Ordinal115(element, &fill, nullptr, nullptr, nullptr), 0);
    return fill;
  }
};

// After a theme file is loaded its values are read back; Ordinal102 then restores the default
// fill, the name matches what Ordinal147 gives, and Ordinal146 reports that no file is loaded.
TEST_F(ThemeTest, AThemeFileChangesColoursFillsFontsAndItemsUntilTheDefaultIsBack) {
  const COLORREF defaultFill = fillOf(21);
  writeFile("C:\\Themes\\evening.theme", kEvening);
  ASSERT_TRUE(Ordinal103("C:\\Themes\\evening.theme"));

  COLORREF fill = 0, line = 0, text = 0, accent = 0;
  ASSERT_EQ(Ordinal115(21, &fill, &line, &text, &accent), 0);
  EXPECT_EQ(fill, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(line, RGB(0x40, 0x50, 0x60));
  EXPECT_EQ(text, RGB(0x70, 0x80, 0x90));
  EXPECT_EQ(accent, RGB(0xA0, 0xB0, 0xC0));
  TuvoFillDescriptor d{};
  ASSERT_TRUE(GetThemeElementFill(21, &d));
  EXPECT_EQ(d.kind, 71);
  EXPECT_EQ(d.colour2, kWhite);
  CString face;
  int height = 0;
  ASSERT_TRUE(Ordinal137(&face, &height));
  EXPECT_STREQ(face, "DejaVu Serif");
  EXPECT_EQ(height, 13);  // 10 points at 96 pixels per inch
  LOGFONT font{};
  ASSERT_TRUE(::GetObject(Ordinal116(), sizeof font, &font));
  EXPECT_STREQ(font.lfFaceName, "DejaVu Serif");
  // A negative lfHeight asks for a character height, so 13 pixels is stored as -13.
  EXPECT_EQ(font.lfHeight, -13);
  char item[64];
  ASSERT_TRUE(Ordinal105(11, item, sizeof item));
  EXPECT_STREQ(item, "evening.bmp");
  // "evening.bmp" needs 12 bytes with its terminator, so a 5-byte buffer is refused.
  EXPECT_FALSE(Ordinal105(11, item, 5));  // does not fit
  // An item the theme does not set fails and leaves an empty string in the buffer.
  EXPECT_FALSE(Ordinal105(12, item, sizeof item));
  EXPECT_STREQ(item, "");
  CString name, file;
  ASSERT_TRUE(Ordinal145(&name));
  EXPECT_STREQ(name, "Evening");
  ASSERT_TRUE(Ordinal146(&file));
  EXPECT_STREQ(file, "C:\\Themes\\evening.theme");

  ASSERT_TRUE(Ordinal102());
  EXPECT_EQ(fillOf(21), defaultFill);
  ASSERT_TRUE(Ordinal145(&name));
  ASSERT_TRUE(Ordinal147(&file));
  EXPECT_EQ(name, file);
  EXPECT_FALSE(Ordinal146(&file));
  // Both an element past the table (100) and a negative one give -1.
  EXPECT_EQ(Ordinal115(100, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(Ordinal115(-1, nullptr, nullptr, nullptr, nullptr), -1);
}

// The scheme file is loaded first and sets element 40 to (1, 2, 3). Each damaged theme must then
// be refused, leaving the default element 21, the scheme's element 40 and the name "Default". The
// cases are a missing version, a later version, a non-hex colour, a signed colour, three colours
// instead of four, element 100, fill kind 5, size 99, raw bytes and an empty file.
TEST_F(ThemeTest, AMissingOrDamagedThemeFileLeavesTheDefaultThemeWithTheScheme) {
  writeFile("C:\\Themes\\TuvoScheme.ini",
            "[Theme]\nVersion=1\n[Colors]\n40=#010203,#010203,#010203,#010203\n");
  ASSERT_TRUE(Ordinal103("C:\\Themes\\TuvoScheme.ini"));
  const COLORREF defaultFill = fillOf(21);
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no version", "[Theme]\nName=X\n[Colors]\n21=#000000,#000000,#000000,#000000\n"},
      {"a later version", "[Theme]\nVersion=2\n[Colors]\n21=#000000,#000000,#000000,#000000\n"},
      {"a bad colour", "[Theme]\nVersion=1\n[Colors]\n21=#GG0000,#000000,#000000,#000000\n"},
      {"a signed colour", "[Theme]\nVersion=1\n[Colors]\n21=#-12345,#000000,#000000,#000000\n"},
      {"three colours", "[Theme]\nVersion=1\n[Colors]\n21=#000000,#000000,#000000\n"},
      {"an element out of range", "[Theme]\nVersion=1\n[Colors]\n100=#000000,#000000,#000000,#000000\n"},
      {"an unknown fill kind", "[Theme]\nVersion=1\n[Fills]\n21=5,0,#000000,#000000\n"},
      {"a huge font", "[Theme]\nVersion=1\n[Fonts]\nSize=99\n"},
      {"binary bytes", std::string("\x00\x01\xFF[Theme\n=\x80\x81", 11)},
      {"an empty file", ""},
  };
  // One path is reused, so each write replaces the previous case's text.
  for (const Case& c : cases) {
    writeFile("C:\\Themes\\bad.theme", c.text);
    EXPECT_FALSE(Ordinal103("C:\\Themes\\bad.theme")) << c.what;
    EXPECT_EQ(fillOf(21), defaultFill) << c.what;
    EXPECT_EQ(fillOf(40), RGB(1, 2, 3)) << c.what;  // the scheme stays
    CString name;
    Ordinal145(&name);
    EXPECT_STREQ(name, "Default") << c.what;
  }
  // A file that does not exist and a null path are refused as well, and the scheme still holds
  // after them.
  EXPECT_FALSE(Ordinal103("C:\\Themes\\missing.theme"));
  EXPECT_FALSE(Ordinal103(nullptr));
  EXPECT_EQ(fillOf(40), RGB(1, 2, 3));
}

// Five files are written: broken.theme has version 7, and TuvoScheme.ini is left out even though
// its version is 1. The three that remain come back in name order.
TEST_F(ThemeTest, TheThemeFilesOfAFolderAreTheReadableOnesByName) {
  writeFile("C:\\Themes\\zebra.theme", "[Theme]\nVersion=1\nName=Zebra stripes\n");
  writeFile("C:\\Themes\\evening.theme", kEvening);
  writeFile("C:\\Themes\\plain.theme", "[Theme]\nVersion=1\n");
  writeFile("C:\\Themes\\broken.theme", "[Theme]\nVersion=7\n");
  writeFile("C:\\Themes\\TuvoScheme.ini", "[Theme]\nVersion=1\n");
  CStringArray files;
  ASSERT_EQ(Ordinal133("C:\\Themes", &files), 3);
  EXPECT_STREQ(files[0], "C:\\Themes\\evening.theme");
  EXPECT_STREQ(files[1], "C:\\Themes\\plain.theme");
  EXPECT_STREQ(files[2], "C:\\Themes\\zebra.theme");
  CString name;
  ASSERT_TRUE(Ordinal134(files[2], &name));
  EXPECT_STREQ(name, "Zebra stripes");
  ASSERT_TRUE(Ordinal134(files[1], &name));
  EXPECT_STREQ(name, "plain");  // no name: the file's
  EXPECT_FALSE(Ordinal134("C:\\Themes\\broken.theme", &name));
  // The array held three paths from the earlier call, so the expected size of 0 shows that a
  // missing folder empties it.
  EXPECT_EQ(Ordinal133("C:\\NoSuchFolder\\", &files), 0);
  EXPECT_EQ(files.GetSize(), 0);
}

// The rows expect Ordinal108 to add the amount to each channel and clamp it: 20 - 32 gives 0 and
// 240 + 32 gives 255. Ordinal142 moves from the first colour toward the second by step over count:
// 1 of 4 of (200, 100, 50) gives (50, 25, 12), with 12.5 cut to 12. A step past the count gives
// the second colour, and a count of 0 gives the first.
TEST_F(ThemeTest, ColourArithmetic) {
  struct Case {
    COLORREF got, expected;
  } cases[] = {
      {Ordinal108(RGB(100, 20, 250), -32), RGB(68, 0, 218)},
      {Ordinal108(RGB(240, 100, 0), 32), RGB(255, 132, 32)},
      {Ordinal142(RGB(0, 0, 0), RGB(200, 100, 50), 4, 1), RGB(50, 25, 12)},
      {Ordinal142(RGB(0, 0, 0), RGB(200, 100, 50), 4, 9), RGB(200, 100, 50)},
      {Ordinal142(RGB(10, 10, 10), RGB(200, 100, 50), 0, 3), RGB(10, 10, 10)},
  };
  // The row index is streamed so a failure names its case.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << i;
}

TEST_F(ThemeTest, ElementsArePaintedWithTheirFillsFramesAndShades) {
  writeFile("C:\\Themes\\evening.theme", kEvening);
  ASSERT_TRUE(Ordinal103("C:\\Themes\\evening.theme"));
  Canvas canvas;
  RECT all{0, 0, 40, 20};
  // Element 21: a top-to-bottom gradient from black to white, framed in its line colour.
  ASSERT_TRUE(Ordinal107(canvas.dc(), &all, 21, TUVO_PAINT_FRAME));
  // The corner pixel belongs to the frame, drawn in element 21's second colour.
  EXPECT_EQ(canvas.at(0, 0), RGB(0x40, 0x50, 0x60));
  EXPECT_EQ(canvas.at(20, 1), RGB(13, 13, 13));
  EXPECT_EQ(canvas.at(20, 18), RGB(241, 241, 241));
  // Row 5 must be darker than row 15, which shows the gradient runs from top to bottom.
  EXPECT_LT(GetRValue(canvas.at(20, 5)), GetRValue(canvas.at(20, 15)));
  // Element 120 is out of range, so nothing is painted and false is returned.
  EXPECT_FALSE(Ordinal107(canvas.dc(), &all, 120, 0));

  // The default week header: a plain fill with a line along the bottom.
  Ordinal102();
  COLORREF fill = 0, line = 0;
  Ordinal115(60, &fill, &line, nullptr, nullptr);
  ASSERT_TRUE(Ordinal107(canvas.dc(), &all, 60, 0));
  EXPECT_EQ(canvas.at(5, 5), fill);
  EXPECT_EQ(canvas.at(5, 19), line);

  // An event box, selected (-32), and a masked private event: fill and hatch lines.
  COLORREF shade = 0, shadeLine = 0;
  Ordinal115(50, &shade, &shadeLine, nullptr, nullptr);
  // The -32 shade darkens the fill exactly as Ordinal108 does, which the next check compares
  // against.
  Ordinal113(canvas.dc(), &all, 50, -32);
  EXPECT_EQ(canvas.at(3, 3), Ordinal108(shade, -32));
  // After the hatch, more than 100 of the 800 pixels are in the unshaded fill and more than 20 in
  // its line colour, so Ordinal130 repaints the element 50 fill and draws lines over it.
  Ordinal130(canvas.dc(), &all);
  EXPECT_GT(canvas.count(shade), 100);
  EXPECT_GT(canvas.count(shadeLine), 20);

  // A band and the 3-D edge.
  COLORREF band = 0, bandLine = 0;
  Ordinal115(40, &band, &bandLine, nullptr, nullptr);
  TuvoPaintBand(canvas.dc(), &all, 40);
  EXPECT_EQ(canvas.at(10, 10), band);
  EXPECT_EQ(canvas.at(10, 19), bandLine);
  COLORREF edgeDark = 0, edgeLight = 0;
  // Element 13 supplies the dark edge colour as its line and the light one as its accent.
  Ordinal115(13, nullptr, &edgeDark, nullptr, &edgeLight);
  // TRUE draws light on the left and top and dark on the right and bottom; FALSE turns at least
  // the left side dark.
  TuvoDraw3DEdge(canvas.dc(), &all, TRUE);
  EXPECT_EQ(canvas.at(0, 10), edgeLight);
  EXPECT_EQ(canvas.at(10, 0), edgeLight);
  EXPECT_EQ(canvas.at(39, 10), edgeDark);
  EXPECT_EQ(canvas.at(10, 19), edgeDark);
  TuvoDraw3DEdge(canvas.dc(), &all, FALSE);
  EXPECT_EQ(canvas.at(0, 10), edgeDark);
  // TuvoGetLineColor must agree with the line output of Ordinal115 for the same element.
  EXPECT_EQ(TuvoGetLineColor(41), [] {
    COLORREF l = 0;
    Ordinal115(41, nullptr, &l, nullptr, nullptr);
    return l;
  }());
}

TEST_F(ThemeTest, ListCellTextTakesTheItemOrTheSelectedTextColour) {
  writeFile("C:\\Themes\\evening.theme", kEvening);
  ASSERT_TRUE(Ordinal103("C:\\Themes\\evening.theme"));
  // In both states the text must be drawn, as the positive return shows, with no background
  // painted.
  for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
    Canvas canvas;
    RECT cell{0, 0, 40, 20};
    ::SelectObject(canvas.dc(), Ordinal116());
    EXPECT_GT(Ordinal118(canvas.dc(), "WM", &cell, DT_LEFT | DT_SINGLELINE, 0, state), 0);
    int reddish = 0, bluish = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        COLORREF c = canvas.at(x, y);
        // Strong thresholds count clearly red or clearly blue pixels, so grey anti-aliased edges
        // count as neither.
        reddish += GetRValue(c) > 200 && GetBValue(c) < 60;
        bluish += GetBValue(c) > 200 && GetRValue(c) < 60;
      }
    // With kEvening loaded the test expects red ink when unselected and blue ink with
    // ODS_SELECTED, never both.
    if (state)
      EXPECT_TRUE(bluish > 5 && reddish == 0) << bluish << " " << reddish;
    else
      EXPECT_TRUE(reddish > 5 && bluish == 0) << bluish << " " << reddish;
    // The background stays: the text is transparent.
    EXPECT_EQ(canvas.at(39, 19), kWhite);
  }
}

TEST_F(ThemeTest, BitmapsAreRecolouredDrawnTransparentlyAndDerivedForTheUnselectedState) {
  // The source bitmap is 8 x 8, with a red left half and an ink right half.
  constexpr COLORREF kRed = RGB(255, 0, 0), kFace = RGB(192, 192, 192), kInk = RGB(0, 0, 128);
  Canvas source(8, 8);
  HDC dc = source.dc();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ::SetPixel(dc, x, y, x < 4 ? kRed : kInk);
  HBITMAP bitmap = source.release();

  // 4 columns by 8 rows gives 32 red pixels replaced; none remain, so the second call replaces 0.
  EXPECT_EQ(Ordinal131(bitmap, kRed, kFace), 32);  // ReplaceBitmapColor
  EXPECT_EQ(Ordinal131(bitmap, kRed, kFace), 0);
  ASSERT_TRUE(Ordinal112(bitmap, FALSE, RGB(1, 2, 3)));  // the button face becomes the colour
  // The functions needed the bitmap out of the context, so it is selected again before the pixels
  // are read.
  source.reselect();
  EXPECT_EQ(source.at(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(source.at(7, 7), kInk);
  bitmap = source.release();
  ASSERT_TRUE(Ordinal112(bitmap, TRUE, RGB(9, 9, 9)));  // the background (top-left colour)
  source.reselect();
  EXPECT_EQ(source.at(3, 3), RGB(9, 9, 9));
  bitmap = source.release();

  // Drawn with its background colour transparent onto a white canvas.
  Canvas target;
  // The bitmap is drawn at (10, 5), so canvas (11, 6) shows source (1, 1), which is the
  // transparent background, and canvas (15, 6) shows source (5, 1), which is ink; the ink count is
  // the 32 pixels of the right half.
  ASSERT_TRUE(Ordinal123(target.dc(), bitmap, 10, 5, RGB(9, 9, 9)));
  EXPECT_EQ(target.at(11, 6), kWhite);
  EXPECT_EQ(target.at(15, 6), kInk);
  EXPECT_EQ(target.count(kInk), 32);
  EXPECT_FALSE(Ordinal123(target.dc(), nullptr, 0, 0, 0));

  // The unselected image: the background kept, the ink a light grey.
  HBITMAP unselected = Ordinal148(bitmap);
  ASSERT_NE(unselected, nullptr);
  Canvas view;
  // (254, 254, 254) does not occur in the image, so the whole image is copied and both the kept
  // background and the greyed ink can be read.
  ASSERT_TRUE(Ordinal123(view.dc(), unselected, 0, 0, RGB(254, 254, 254)));
  EXPECT_EQ(view.at(1, 1), RGB(9, 9, 9));
  COLORREF grey = view.at(6, 6);
  EXPECT_EQ(GetRValue(grey), GetBValue(grey));
  EXPECT_GT(GetRValue(grey), 127);
  ::DeleteObject(unselected);
  // The bitmap is returned to the context so the destructor's swap back to the original bitmap
  // finds it selected, as in the other canvases.
  source.reselect();
}

// Gives a font's height in positive pixels, or 0 once the handle is deleted, because GetObject
// then fails; the font test relies on this to see deleted fonts.
int heightOf(HFONT font) {
  LOGFONT info{};
  return ::GetObject(font, sizeof info, &info) ? -info.lfHeight : 0;
}

TEST_F(ThemeTest, FontsFollowTheThemesSizeAndAreMadeAgainAfterAChange) {
  const int ui = heightOf(Ordinal116());
  EXPECT_EQ(ui, 11);  // 8 points at 96 pixels per inch
  EXPECT_EQ(heightOf(Ordinal119()), ui);
  // Against the UI height, the Ordinal121 font is smaller, the ruler font for FALSE is larger than
  // for TRUE, and the header font is larger.
  EXPECT_LT(heightOf(Ordinal121()), ui);
  EXPECT_GT(heightOf(TuvoGetRulerFont(FALSE)), heightOf(TuvoGetRulerFont(TRUE)));
  EXPECT_GT(heightOf(TuvoGetHeaderFont()), ui);
  LOGFONT label{};
  ASSERT_TRUE(::GetObject(TuvoGetLabelFont(), sizeof label, &label));
  EXPECT_EQ(label.lfWeight, FW_BOLD);
  EXPECT_EQ(Ordinal116(), Ordinal116());  // one handle while the theme stays

  HFONT before = Ordinal116();
  writeFile("C:\\Themes\\evening.theme", kEvening);
  ASSERT_TRUE(Ordinal103("C:\\Themes\\evening.theme"));
  EXPECT_EQ(heightOf(Ordinal116()), 13);
  // Loading a theme deletes the previous font handle, so holding an Ordinal116 handle across a
  // theme change is unsafe.
  EXPECT_EQ(heightOf(before), 0) << "the old font was deleted";
  HFONT current = Ordinal116();
  // Ordinal104 releases the current font; the next Ordinal116 makes a new one, still at 13 because
  // the evening theme stays loaded.
  Ordinal104();
  EXPECT_EQ(heightOf(current), 0) << "released";
  EXPECT_EQ(heightOf(Ordinal116()), 13) << "made again on use";
}

TEST_F(ThemeTest, TheScreenColourIsTheBarsAndLongCellTextStaysInsideItsCell) {
  COLORREF bar = 0;
  Ordinal115(0, &bar, nullptr, nullptr, nullptr);
  Canvas canvas(120, 20);
  // The screen colour must equal the fill of element 0.
  EXPECT_EQ(Ordinal114(canvas.dc()), bar);
  RECT cell{0, 0, 60, 20};
  ::SelectObject(canvas.dc(), Ordinal116());
  // The text is far wider than the 60-pixel cell; every non-white pixel must fall in the left 60
  // columns of the 120-pixel canvas.
  Ordinal141(canvas.dc(), "A long category name that does not fit", &cell, DT_LEFT, 0, 0);
  int outside = 0, inside = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) (x < 60 ? inside : outside) += canvas.at(x, y) != kWhite;
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(ThemeTest, DisplayDepthPatternAndVersionStrings) {
  // Requires a display of at least 24 bits.
  EXPECT_GE(Ordinal136(), 24);
  HBITMAP pattern = Ordinal120();
  ASSERT_NE(pattern, nullptr);
  // A second call gives the same handle, so the pattern is made once and cached.
  EXPECT_EQ(Ordinal120(), pattern);
  BITMAP info{};
  ASSERT_TRUE(::GetObject(pattern, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 8);
  char path[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileName(::GetModuleHandle("TuvoUI_ZEV.dll"), path, MAX_PATH), 0u);
  CString value;
  // Reads a value from the version resource of the loaded library's own file; an unknown key and a
  // missing file both fail.
  ASSERT_TRUE(Ordinal138(path, "FileDescription", &value));
  EXPECT_STREQ(value, "Tuvo UI library");
  EXPECT_FALSE(Ordinal138(path, "NoSuchKey", &value));
  EXPECT_FALSE(Ordinal138("C:\\missing.dll", "FileDescription", &value));
}

}  // namespace
