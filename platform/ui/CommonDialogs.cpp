// What the common dialogs share, and the DEVMODE and DEVNAMES blocks.

#include <cstddef>
#include <cstring>

#include "platform/base/WinText.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommonDialogShared.h"

namespace skarn::commdlg {

namespace {
// The error is kept per thread, so CommDlgExtendedError reports only what setError last stored on
// the calling thread.
thread_local DWORD t_error = 0;
}

void setError(DWORD error) {
  t_error = error;
}

// A null name fails the same way as a name that is not found: CDERR_FINDRESFAILURE is set and null
// is returned.
const res::Dialog* callerTemplate(HINSTANCE instance, LPCSTR name) {
  HRSRC found = name ? FindResource(instance, name, RT_DIALOG) : nullptr;
  if (!found) {
    setError(CDERR_FINDRESFAILURE);
    return nullptr;
  }
  return static_cast<const res::Dialog*>(LockResource(LoadResource(instance, found)));
}

std::string itemText(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return {};
  // The string gets one extra byte for the terminator GetWindowText writes, and the resize to
  // strlen then drops the terminator and any bytes that were not filled when fewer characters
  // arrive than the length reported.
  int n = GetWindowTextLength(c);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(c, text.data(), n + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

void showItem(HWND dlg, int id, bool show) {
  if (HWND c = GetDlgItem(dlg, id)) ShowWindow(c, show ? SW_SHOW : SW_HIDE);
}

void enableItem(HWND dlg, int id, bool enable) {
  if (HWND c = GetDlgItem(dlg, id)) EnableWindow(c, enable);
}

// Only BST_CHECKED counts, so any other state reads as unchecked.
bool isChecked(HWND dlg, int id) {
  return IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

void check(HWND dlg, int id, bool on) {
  CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// For example, "report.txt" (10 chars) into a buffer of size 5 copies "repo" and puts the
// terminator at buffer[4]; a null buffer or size 0 writes nothing.
void copyOut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

res::DialogItem item(const char* cls, const char* text, int id, DWORD style, short x, short y, short cx,
                     short cy) {
  // WS_CHILD is always added, so every item is a child control whatever style the caller passes.
  return res::DialogItem{cls, res::Id(text), static_cast<UINT>(id), style | WS_CHILD, 0, x, y, cx, cy};
}

namespace {
// When the caller's block is at least as large, the new contents are copied into it and fresh is
// freed, so the caller's handle stays the same. Otherwise (no block, too small, or a lock failed)
// the old block is freed and the handle replaced by fresh. A null fresh leaves the block
// untouched.
void store(HGLOBAL& block, HGLOBAL fresh) {
  if (!fresh) return;
  SIZE_T size = GlobalSize(fresh);
  if (block && GlobalSize(block) >= size) {
    void* to = GlobalLock(block);
    const void* from = GlobalLock(fresh);
    if (to && from) {
      std::memcpy(to, from, size);
      GlobalUnlock(block);
      GlobalUnlock(fresh);
      GlobalFree(fresh);
      return;
    }
    if (to) GlobalUnlock(block);
    if (from) GlobalUnlock(fresh);
  }
  if (block) GlobalFree(block);
  block = fresh;
}
}  // namespace

void storeDevMode(HGLOBAL& block, const DEVMODE& mode) {
  store(block, PrinterBlocks::makeDevMode(mode));
}

void storeDevNames(HGLOBAL& block, const PrinterInfo& printer) {
  store(block, PrinterBlocks::makeDevNames(printer));
}

// The order is a case-insensitive name match (an empty name matches nothing), then the printer
// marked default, then the first printer; with no printers an entry for Printers::kPdfPrinter is
// built.
PrinterInfo printerOf(HGLOBAL devNames, HGLOBAL devMode, const std::vector<PrinterInfo>& printers) {
  std::string name = PrinterBlocks::deviceName(devNames, devMode);
  for (const PrinterInfo& p : printers)
    if (!name.empty() && _stricmp(p.name.c_str(), name.c_str()) == 0) return p;
  for (const PrinterInfo& p : printers)
    if (p.isDefault) return p;
  return printers.empty() ? PrinterInfo{Printers::kPdfPrinter, false, true} : printers.front();
}

DEVMODE devModeFor(const PrinterInfo& printer, HGLOBAL devMode) {
  DEVMODE mode;
  // The block's mode is returned whole only when its device name equals the printer's name,
  // ignoring case, over at most CCHDEVICENAME chars.
  if (PrinterBlocks::readDevMode(devMode, &mode) &&
      _strnicmp(reinterpret_cast<const char*>(mode.dmDeviceName), printer.name.c_str(), CCHDEVICENAME) == 0)
    return mode;
  DEVMODE fresh = Printers::defaultDevMode(printer.name);
  if (PrinterBlocks::readDevMode(devMode, &mode)) {
    // Another printer: the paper and orientation chosen carry over.
    if (mode.dmFields & DM_PAPERSIZE) fresh.dmPaperSize = mode.dmPaperSize;
    if (mode.dmFields & DM_ORIENTATION) fresh.dmOrientation = mode.dmOrientation;
  }
  return fresh;
}

const std::vector<Paper>& papers() {
  // The list is built once, on the first call, and the reference stays valid afterwards.
  static const std::vector<Paper> list{
      {DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"}, {DMPAPER_A4, "A4"}, {DMPAPER_A5, "A5"}};
  return list;
}

}  // namespace skarn::commdlg

DWORD CommDlgExtendedError() {
  return skarn::commdlg::t_error;
}

namespace skarn {

HGLOBAL PrinterBlocks::makeDevMode(const DEVMODE& mode) {
  // GHND makes the block moveable and zero-filled.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODE));
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), &mode, sizeof mode);
  GlobalUnlock(block);
  return block;
}

HGLOBAL PrinterBlocks::makeDevNames(const PrinterInfo& printer) {
  const std::string driver = "winspool", output = printer.cups ? "CUPS:" : "PDF:";
  // The +3 holds the three terminators; e.g. a CUPS printer "Office" needs 8 + 6 + 5 + 3 = 22
  // bytes after the header.
  size_t size = sizeof(DEVNAMES) + driver.size() + printer.name.size() + output.size() + 3;
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  auto* names = reinterpret_cast<DEVNAMES*>(bytes);
  size_t at = sizeof(DEVNAMES);
  // put copies s with its terminator at `at`, returns that position as the offset from the block's
  // start, and moves `at` past it.
  auto put = [&](const std::string& s) {
    WORD offset = static_cast<WORD>(at);
    std::memcpy(bytes + at, s.c_str(), s.size() + 1);
    at += s.size() + 1;
    return offset;
  };
  names->wDriverOffset = put(driver);
  names->wDeviceOffset = put(printer.name);
  names->wOutputOffset = put(output);
  names->wDefault = printer.isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(block);
  return block;
}

std::string PrinterBlocks::deviceName(HGLOBAL devNames, HGLOBAL devMode) {
  std::string name;
  if (devNames) {
    SIZE_T size = GlobalSize(devNames);
    if (const auto* bytes = static_cast<const char*>(GlobalLock(devNames))) {
      // The caller's block may be shorter than the header: its offsets are read only when it is not.
      WORD offset = 0;
      if (size > sizeof(DEVNAMES))
        std::memcpy(&offset, bytes + offsetof(DEVNAMES, wDeviceOffset), sizeof offset);
      // The offset must point past the header and inside the block; strnlen stops at the block's
      // end, so an unterminated name is cut there. When no name is found, the device mode's name
      // is used.
      if (offset >= sizeof(DEVNAMES) && offset < size)
        name.assign(bytes + offset, strnlen(bytes + offset, size - offset));
      GlobalUnlock(devNames);
    }
  }
  DEVMODE mode;
  if (name.empty() && readDevMode(devMode, &mode))
    name.assign(reinterpret_cast<const char*>(mode.dmDeviceName),
                strnlen(reinterpret_cast<const char*>(mode.dmDeviceName), CCHDEVICENAME));
  return name;
}

bool PrinterBlocks::readDevMode(HGLOBAL devMode, DEVMODE* out) {
  if (!devMode) return false;
  SIZE_T size = GlobalSize(devMode);
  const void* bytes = GlobalLock(devMode);
  if (!bytes) return false;
  *out = DEVMODE{};
  std::memcpy(out, bytes, std::min<SIZE_T>(size, sizeof(DEVMODE)));
  GlobalUnlock(devMode);
  return true;
}

}  // namespace skarn
