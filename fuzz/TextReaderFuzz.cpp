// Reads arbitrary bytes as a comma- and a tab-separated file (also as the importer decodes them) and
// as a template, and splits the text as a memo: any input must end cleanly, never crash, overrun or loop.
#include <cstdint>
#include <string>
#include <vector>

#include "xferkit/CGetImportFields.h"
#include "xferkit/TextCodecs.h"

namespace {

void readFields(const std::string& bytes, char separator) {
  skarn::TextReader in(bytes);
  CString field;
  // Every call consumes input or reports the end, so the bytes bound the calls.
  for (size_t calls = 0; calls <= bytes.size() + 2; ++calls) {
    const int got = SVGetField(in, field, separator);
    if (got == -1) return;
    int column = 0;
    CString text;
    CGetImportFields::GetIndexOrString(field, column, text);
    CGetImportFields::TranslateNewLine(text);
    CGetImportFields::ExpandCRs(field);
  }
  __builtin_trap();  // the reader stopped making progress
}

// The text as the importer decodes it: byte-order marks, UTF-16 told without one, end padding.
std::string decoded(const std::string& bytes) {
  skarn::TextReader in(bytes);
  in.decodeByteOrderMark();
  in.dropEndPadding();
  return std::string(in.rest());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  readFields(bytes, ',');
  readFields(bytes, '\t');
  readFields(decoded(bytes), ',');
  CString text(bytes);
  for (int charset = 0; charset < 3; ++charset) {
    CString converted = text;
    ConvertToANSI(charset, converted);
  }
  std::vector<CString> memos;
  CGetImportFields::SplitMemoText(CString(bytes.c_str()), 64, memos);
  CGetImportFields::BuildSegmentTitle(text, 3, 20);
  return 0;
}
