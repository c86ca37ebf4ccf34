// Reads arbitrary bytes as the DEVNAMES and DEVMODE blocks a caller hands the print dialogs (the
// first byte splits the input between them): the device name and the device mode are read
// within the blocks' sizes, never past them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommonDialogs.h"

namespace {

HGLOBAL blockOf(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) std::abort();
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t split = std::min<size_t>(data[0] * 2u, size - 1);
  HGLOBAL names = blockOf(data + 1, split);
  HGLOBAL mode = blockOf(data + 1 + split, size - 1 - split);
  std::string device = skarn::PrinterBlocks::deviceName(names, mode);
  DEVMODE read{};
  if (skarn::PrinterBlocks::readDevMode(mode, &read)) {
    HGLOBAL copy = skarn::PrinterBlocks::makeDevMode(read);
    DEVMODE again{};
    if (!skarn::PrinterBlocks::readDevMode(copy, &again) || std::memcmp(&read, &again, sizeof read) != 0)
      std::abort();
    GlobalFree(copy);
  }
  if (names) GlobalFree(names);
  if (mode) GlobalFree(mode);
  if (device.size() > size) std::abort();  // the name comes from the blocks
  return 0;
}
