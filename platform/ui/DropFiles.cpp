/*
 * Reads and builds CF_HDROP blocks. namesOf locks the block, checks the DROPFILES header and walks
 * the name list in its narrow or wide form, returning UTF-8 names. DragQueryFile parses the block
 * again on every call and answers from that list. DragQueryPoint reads the header in place, and
 * DragFinish frees the block. makeDropFiles writes a narrow list that namesOf can read back.
 */
#include "platform/ui/DropFiles.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Utf.h"

namespace {

// The names of a file list, as UTF-8; empty when the block is not a list.
std::vector<std::string> namesOf(HDROP hDrop) {
  std::vector<std::string> names;
  SIZE_T size = GlobalSize(hDrop);
  const auto* base = static_cast<const unsigned char*>(GlobalLock(hDrop));
  if (!base) return names;
  DROPFILES header;
  // The header is copied out rather than read in place, and only when the block is big enough; the
  // next line repeats the size test, so the header is read only when it was copied.
  if (size >= sizeof(header)) std::memcpy(&header, base, sizeof(header));
  // pFiles must point past the header and no further than the end of the block; a pFiles equal to
  // the size gives an empty list.
  if (size >= sizeof(header) && header.pFiles >= sizeof(header) && header.pFiles <= size) {
    if (header.fWide) {
      std::u16string name;
      for (SIZE_T at = header.pFiles; at + 1 < size; at += 2) {
        // Wide names are read as little-endian byte pairs, so an odd offset needs no alignment.
        char16_t c = static_cast<char16_t>(base[at] | (base[at + 1] << 8));
        if (c == 0) {
          // A zero at the start of the list, or right after a name's zero, ends the list; a name
          // still open when the block ends is dropped.
          if (name.empty()) break;
          names.push_back(skarn::Utf::utf16ToUtf8(name));
          name.clear();
        } else {
          name += c;
        }
      }
    } else {
      std::string name;
      for (SIZE_T at = header.pFiles; at < size; ++at) {
        char c = static_cast<char>(base[at]);
        if (c == 0) {
          if (name.empty()) break;
          names.push_back(std::move(name));
          name.clear();
        } else {
          name += c;
        }
      }
    }
  }
  GlobalUnlock(hDrop);
  return names;
}

}  // namespace

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  std::vector<std::string> names = namesOf(hDrop);
  if (iFile == 0xFFFFFFFF) return static_cast<UINT>(names.size());
  if (iFile >= names.size()) return 0;
  const std::string& name = names[iFile];
  if (!lpszFile) return static_cast<UINT>(name.size());
  if (cch == 0) return 0;
  // cch counts the terminator and the copy is in bytes: a 10-byte name with cch 5 copies 4 bytes
  // and returns 4.
  size_t n = std::min<size_t>(name.size(), cch - 1);
  std::memcpy(lpszFile, name.data(), n);
  lpszFile[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP hDrop, POINT* ppt) {
  const auto* header = static_cast<const DROPFILES*>(GlobalLock(hDrop));
  if (!header || GlobalSize(hDrop) < sizeof(DROPFILES)) {
    if (header) GlobalUnlock(hDrop);
    return FALSE;
  }
  if (ppt) *ppt = header->pt;
  BOOL client = !header->fNC;
  GlobalUnlock(hDrop);
  return client;
}

void DragFinish(HDROP hDrop) {
  GlobalFree(hDrop);
}

namespace skarn {

HGLOBAL makeDropFiles(const std::vector<std::string>& paths, POINT pt, bool nonClient) {
  std::string list;
  for (const std::string& p : paths) {
    // Empty paths are skipped, since a zero right after another zero would end the list early for
    // namesOf.
    if (p.empty()) continue;
    list += p;
    list += '\0';
  }
  list += '\0';
  if (list.size() == 1) list += '\0';  // an empty list still ends with two zeros
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size());
  if (!block) return nullptr;
  auto* base = static_cast<unsigned char*>(GlobalLock(block));
  // pFiles is the header size, so the list starts right after the header; fWide FALSE marks the
  // list as narrow.
  DROPFILES header{sizeof(DROPFILES), pt, nonClient ? TRUE : FALSE, FALSE};
  std::memcpy(base, &header, sizeof(header));
  std::memcpy(base + sizeof(header), list.data(), list.size());
  GlobalUnlock(block);
  return block;
}

}  // namespace skarn
