/*
 * Builds a tree over a primitive's bytes. A node covering more than 16 bytes shows its range and
 * expands into children, each spanning a power of 16. A node of at most 16 bytes shows a hex line
 * followed by its printable characters.
 */
#include "objmodel/CPrimitiveViewNode.h"

#include "objmodel/HexText.h"

CPrimitiveViewNode::CPrimitiveViewNode(IPrimitive* p) : primitive(p), start(0), end(p ? p->GetLength() : 0) {}

CPrimitiveViewNode::CPrimitiveViewNode(IPrimitive* p, unsigned int start, unsigned int end)
    : primitive(p), start(start), end(end) {}

std::string CPrimitiveViewNode::Description() {
  // Example: start 0 and end 0x100 show HexValue(0,4) and HexValue(0xff,4) inside brackets.
  if (end - start > 16) {
    return "[" + skarn::HexValue(start, 4) + " - " + skarn::HexValue(end - 1, 4) + "]";
  }
  return LineDescription(primitive.get(), start, end);
}

std::string CPrimitiveViewNode::LineDescription(IPrimitive* p, unsigned int start, unsigned int end) {
  if (!p) return "";
  // The end is clamped to the primitive's current length, so a shrunk primitive prints fewer
  // bytes.
  unsigned int cut = std::min(end, p->GetLength());
  std::string hex, characters;
  for (unsigned int i = start; i < cut; ++i) {
    unsigned char byte = p->GetData(i);
    hex += skarn::HexDigits(byte, 2) + " ";
    // Only bytes 0x20 to 0x7f print as themselves; every other byte prints as '.'.
    characters += byte >= 0x20 && byte <= 0x7f ? static_cast<char>(byte) : '.';
  }
  return hex + " " + characters;
}

void CPrimitiveViewNode::Expand(IShowNode* show) {
  const unsigned int range = end - start;
  if (primitive.IsNull() || range <= 16) return;
  // step becomes the smallest power of 16, from 16 up, whose 16 multiples cover the range.
  // Example: 0x1000 bytes give 16 children of 256, and 100 bytes give six children of 16 and one
  // of 4.
  uint64_t step = 16;
  while (step * 16 < range && step < 0x10000000) step *= 16;
  for (uint64_t from = start; from < end; from += step) {
    // The last child is clipped at end.
    auto to = static_cast<unsigned int>(std::min<uint64_t>(from + step, end));
    show->AddNode(new CPrimitiveViewNode(primitive.get(), static_cast<unsigned int>(from), to));
  }
}
