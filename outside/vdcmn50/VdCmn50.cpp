#include "outside/vdcmn50/VdCmn50.h"

#include <array>
#include <mutex>

#include "platform/base/ResourceTemplates.h"
#include "platform/base/ModuleTable.h"

namespace {

// A 16 x 16 picture drawn in text ('#' ink, anything else background) as a 24-bit bitmap file.
constexpr int kSide = 16;
constexpr size_t kRowBytes = kSide * 3;
constexpr size_t kFileBytes = 54 + kRowBytes * kSide;
using Picture = std::array<unsigned char, kFileBytes>;

constexpr void put32(Picture& p, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

constexpr Picture makePicture(const char* const (&rows)[kSide]) {
  Picture p{};
  p[0] = 'B';
  p[1] = 'M';
  put32(p, 2, kFileBytes);
  put32(p, 10, 54);
  put32(p, 14, 40);
  put32(p, 18, kSide);
  put32(p, 22, kSide);
  p[26] = 1;   // planes
  p[28] = 24;  // bits per pixel
  put32(p, 34, kRowBytes * kSide);
  for (int y = 0; y < kSide; ++y) {
    size_t row = 54 + kRowBytes * static_cast<size_t>(kSide - 1 - y);  // bottom row first
    for (int x = 0; x < kSide; ++x) {
      bool ink = rows[y][x] == '#';
      // Blue, green, red: dark blue ink on the button face.
      p[row + 3 * x] = ink ? 0x80 : 0xC0;
      p[row + 3 * x + 1] = ink ? 0x00 : 0xC0;
      p[row + 3 * x + 2] = ink ? 0x00 : 0xC0;
    }
  }
  return p;
}

constexpr const char* kSynchroniseArt[kSide] = {
    "................", "................", "..........#.....", "..........##....",
    "..###########...", "..........##....", "..........#.....", "................",
    "................", ".....#..........", "....##..........", "...###########..",
    "....##..........", ".....#..........", "................", "................"};
constexpr const char* kDesktopToHandheldArt[kSide] = {
    "................", "................", "................", "................",
    "..........#.....", "..........##....", "..........###...", "..############..",
    "..############..", "..........###...", "..........##....", "..........#.....",
    "................", "................", "................", "................"};
constexpr const char* kHandheldToDesktopArt[kSide] = {
    "................", "................", "................", "................",
    ".....#..........", "....##..........", "...###..........", "..############..",
    "..############..", "...###..........", "....##..........", ".....#..........",
    "................", "................", "................", "................"};
constexpr const char* kNothingArt[kSide] = {
    "................", "................", "................", "................",
    "................", "..#..........#..", "..#..........#..", "..############..",
    "..############..", "..#..........#..", "..#..........#..", "................",
    "................", "................", "................", "................"};

constexpr Picture kSynchronise = makePicture(kSynchroniseArt);
constexpr Picture kDesktopToHandheld = makePicture(kDesktopToHandheldArt);
constexpr Picture kHandheldToDesktop = makePicture(kHandheldToDesktopArt);
constexpr Picture kNothing = makePicture(kNothingArt);

const skarn::res::String kStrings[] = {
    {IDS_VDCMN_ACTION_PROMPT, "Choose what the next Quindle operation does with the %s data."},
};
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::bitmap, IDB_VDCMN_NOTHING, kNothing),
    skarn::res::resource(skarn::res::type::bitmap, IDB_VDCMN_DESKTOP_TO_HANDHELD, kDesktopToHandheld),
    skarn::res::resource(skarn::res::type::bitmap, IDB_VDCMN_HANDHELD_TO_DESKTOP, kHandheldToDesktop),
    skarn::res::resource(skarn::res::type::bitmap, IDB_VDCMN_SYNCHRONISE, kSynchronise),
};
const skarn::res::Table kTable{kStrings, kResources};

AFX_EXTENSION_MODULE g_extension;
std::once_flag g_initOnce;

}  // namespace

SKARN_RESOURCES(kTable)

HINSTANCE VdCmnResourceHandle() {
  return skarn::ModuleTable::fromAddress(&g_extension);
}

BOOL InitVdCmnDLL() {
  std::call_once(g_initOnce, [] {
    AfxInitExtensionModule(g_extension, VdCmnResourceHandle());
    new CDynLinkLibrary(g_extension);  // the resource chain owns it
  });
  return TRUE;
}
