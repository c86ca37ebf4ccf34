#include "xferkit/CGetImportFields.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outside/tabula22/ClassicTables.h"
#include "outside/tuvocmn/TextChecks.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/mfc/CDialog.h"
#include "xferkit/SeparatorChoice.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferKitModule.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/XferMessages.h"

namespace {

// The header line of a template is read as one line of at most this many characters.
constexpr size_t kTemplateHeaderMax = 254;
// Longest title of split memos.
constexpr int kSegmentTitleMax = 20;

int digitCount(int n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

// A text's walk as UTF-8; with its text asked for, the text with every byte that is not part of
// a UTF-8 character replaced by U+FFFD.
struct Utf8Repair {
  std::string text;
  int goodMultibyte = 0;  // characters beyond ASCII that were well formed
  int strayBytes = 0;
  std::vector<int> strayLines;  // the lines (from 1) holding stray bytes, each once
};

// The first byte at or after `at` beyond ASCII, or the text's end; eight bytes at a time, as
// most text is ASCII.
size_t pastAscii(std::string_view bytes, size_t at) {
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes.data() + at, 8);
    if (eight & 0x8080808080808080ULL) break;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

// The line of the byte at `at`, counted on from the byte at `from` on line `line`: an LF, or a CR
// that no LF follows, ends a line.
int lineOf(std::string_view bytes, size_t from, size_t at, int line) {
  for (size_t i = from; i < at; ++i) {
    const char c = bytes[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

Utf8Repair repairUtf8(std::string_view bytes, bool withText) {
  Utf8Repair out;
  if (withText) out.text.reserve(bytes.size());
  int line = 1;
  size_t lineFrom = 0;  // where `line` was counted to
  for (size_t i = 0; i < bytes.size();) {
    const size_t beyond = pastAscii(bytes, i);
    if (withText) out.text.append(bytes.substr(i, beyond - i));
    i = beyond;
    if (i == bytes.size()) break;
    const size_t length = Utf8SequenceLength(bytes.substr(i));
    if (length == 0) {
      if (withText) out.text += "\xEF\xBF\xBD";
      ++out.strayBytes;
      line = lineOf(bytes, lineFrom, i, line);
      lineFrom = i;
      if (out.strayLines.empty() || out.strayLines.back() != line) out.strayLines.push_back(line);
      ++i;
      continue;
    }
    ++out.goodMultibyte;
    if (withText) out.text.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}

// Whether a text is binary data rather than text: it holds control characters that no text
// holds (NUL among them; TAB, the line ends, VT, FF and Ctrl+Z are text) or replacement
// characters (UTF-16 halves without their pair) at least four times, and at least once in 64
// characters. A stray NUL in a value is not enough.
bool holdsBinaryData(std::string_view text) {
  size_t characters = 0;
  size_t binary = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) ++characters;
    if (c < 0x20 && c != '\t' && c != '\n' && c != 0x0B && c != 0x0C && c != '\r' && c != 0x1A) ++binary;
    if (c == 0xEF && text.substr(i, 3) == "\xEF\xBF\xBD") ++binary;
  }
  return binary >= 4 && binary * 64 >= characters;
}

bool startsTitle(unsigned char c) {
  return c >= 0xC0 || std::isalnum(c);
}

// The title and whether the header is the title alone (no number, no line break).
struct SegmentTitle {
  CString title;
  bool alone;
};

SegmentTitle segmentTitle(const CString& text, int count, int maximum) {
  const int room = maximum - digitCount(count) - 2;
  if (text.GetLength() < room) return {text, true};
  const std::string& s = text.str();
  size_t start = 0;
  while (start < s.size() && !startsTitle(static_cast<unsigned char>(s[start]))) ++start;
  if (start == s.size() || room <= 0) return {CString(), true};
  const std::string rest = s.substr(start);
  size_t cut;
  const size_t lineEnd = rest.find("\r\n");
  if (lineEnd != std::string::npos && lineEnd <= static_cast<size_t>(room)) {
    cut = lineEnd;
  } else {
    const size_t space = rest.rfind(' ', static_cast<size_t>(room) - 1);
    cut = space != std::string::npos ? space : static_cast<size_t>(room);
  }
  std::string title = rest.substr(0, validate_number_dec(rest.c_str(), static_cast<int>(cut)));
  for (char& c : title) {
    if (c == '\t') c = ' ';
  }
  return {CString(title), title.empty()};
}

}  // namespace

CGetImportFields::CGetImportFields(int appId, int format, const DefaultMap* map, const CString& templatePath,
                                   const CString& /*dataFile*/, int category)
    : m_map(map),
      m_appId(appId),
      m_format(format),
      m_templatePath(templatePath),
      m_useTemplate(!templatePath.IsEmpty()),
      m_category(category) {
  if (m_useTemplate && LoadTemplateMappings(templatePath) != IMP_OK) m_templateValid = 0;
  if (m_map) AssignFieldLabels();
}

CGetImportFields::~CGetImportFields() {
  clearArrays();
}

void CGetImportFields::clearArrays() {
  for (CObArray* array : {&m_mappings, &m_records, &m_fields}) {
    for (INT_PTR i = 0; i < array->GetSize(); ++i) delete array->GetAt(i);
    array->RemoveAll();
  }
}

int CGetImportFields::mapRowCount() const {
  int rows = 0;
  while (m_map && m_map[rows].kind != kMapEnd) ++rows;
  return rows;
}

CString CGetImportFields::labelOf(const DefaultMap& row) const {
  if (row.kind == kMapCString) {
    const auto* label = reinterpret_cast<const CString*>(row.label);
    return label ? *label : CString();
  }
  CString label;
  label.LoadString(static_cast<UINT>(row.label));
  return label;
}

void CGetImportFields::AssignFieldLabels() {
  const int rows = mapRowCount();
  std::vector<int> fieldOfRow(static_cast<size_t>(rows), -1);
  for (int r = 0; r < rows; ++r) {
    const DefaultMap& row = m_map[r];
    const int made = GetFieldCount();
    if (row.position == -1) {
      if (m_useTemplate && made > 0) GetField(made - 1)->m_label = labelOf(row);
      continue;
    }
    const bool specificCategory = m_category != kCategoryAll;
    if (specificCategory &&
        ((m_appId == kAppAddress && row.position == 20) || (m_appId == kAppMemo && row.position == 2))) {
      continue;
    }
    auto field = std::make_unique<ImportFlds>();
    field->m_label = labelOf(row);
    field->m_sortPosition = made;
    field->m_maxLength = row.maxLength;
    m_fields.Add(field.release());
    fieldOfRow[static_cast<size_t>(r)] = made;
  }
  if (!m_useTemplate) return;
  for (INT_PTR i = 0; i < m_mappings.GetSize(); ++i) {
    const auto* mapping = static_cast<const CFieldMap*>(m_mappings.GetAt(i));
    const int d = mapping->GetDeviceIndex();
    if (d <= 0 || d >= rows || m_map[d].position != -1) continue;
    const int target = fieldOfRow[static_cast<size_t>(d - 1)];
    if (target < 0) continue;
    if (mapping->GetCount() == 0) {
      m_templateValid = 0;
      continue;
    }
    int column = -1;
    CString text;
    mapping->GetImportMap(0, column, text);
    GetField(target)->m_label = column < 0 ? text : CString();
  }
}

ImpError CGetImportFields::LoadTemplateMappings(const CString& path) {
  skarn::TextReader in;
  if (!in.open(path)) return IMP_CANNOT_OPEN;
  std::string header;
  in.readLine(header, kTemplateHeaderMax);

  std::unique_ptr<CFieldMap> row;
  int cell = 0;
  CString field;
  for (;;) {
    const int got = SVGetField(in, field, ',');
    if (got != 1) {
      if (row) m_mappings.Add(row.release());
      if (got == -1) break;
      continue;
    }
    int column = -1;
    CString text;
    GetIndexOrString(field, column, text);
    if (!row) {
      if (column < 0) return IMP_BAD_DATA;
      row = std::make_unique<CFieldMap>(column);
      cell = 0;
      continue;
    }
    TranslateNewLine(text);
    row->SetImportMap(cell++, column, text);
  }
  return IMP_OK;
}

ImpError CGetImportFields::LoadImportData(int format, const CString& file) {
  switch (format) {
    case 0:
    case 1:
      return LoadSVData(file);
    case 3:
      return LoadTXTData(file);
    default:
      return IMP_NOT_SUPPORTED;
  }
}

void CGetImportFields::addRecord(const CStringArray& row) {
  auto record = std::make_unique<CStringArray>();
  if (!m_useTemplate) {
    record->Copy(row);
    m_records.Add(record.release());
    return;
  }
  const int rows = mapRowCount();
  auto mapped = [&](const CFieldMap* mapping) {
    const int d = mapping->GetDeviceIndex();
    return d >= 0 && d < rows && m_map[d].position >= 0 ? m_map[d].position : -1;
  };
  // The record is sized once: a hundred thousand records grown field by field are a reallocation
  // for every few fields.
  int size = 0;
  for (INT_PTR i = 0; i < m_mappings.GetSize(); ++i)
    size = std::max(size, mapped(static_cast<const CFieldMap*>(m_mappings.GetAt(i))) + 1);
  record->SetSize(size);
  for (INT_PTR i = 0; i < m_mappings.GetSize(); ++i) {
    const auto* mapping = static_cast<const CFieldMap*>(m_mappings.GetAt(i));
    const int position = mapped(mapping);
    if (position < 0) continue;
    CString value;
    for (int c = 0; c < mapping->GetCount(); ++c) {
      int column = -1;
      CString text;
      mapping->GetImportMap(c, column, text);
      value += column >= 0 && column < row.GetSize() ? row.GetAt(column) : text;
    }
    record->ElementAt(position) = std::move(value);
  }
  m_records.Add(record.release());
}

bool CGetImportFields::readSourceText(skarn::TextReader& in) {
  m_notices.clear();
  const skarn::ByteOrderMark mark = in.decodeByteOrderMark();
  const bool utf16 = mark == skarn::ByteOrderMark::Utf16 || mark == skarn::ByteOrderMark::Utf16Unmarked;
  in.dropEndPadding();
  // Text holds no zero byte; a file that holds one, or UTF-16 decoded, is looked at closer.
  if ((utf16 || in.holdsZero()) && holdsBinaryData(in.rest())) {
    m_notices.push_back({ImportNotice::BinaryData, 0});
    return false;
  }
  if (utf16) {
    m_sourceText = SourceText::Unicode;
    if (in.oddByte()) m_notices.push_back({ImportNotice::OddByte, lineOf(in.rest(), 0, in.rest().size(), 1)});
    return true;
  }
  // Only told apart here: a whole file's repaired copy would be made for nothing.
  const Utf8Repair repair = repairUtf8(in.rest(), false);
  if (mark == skarn::ByteOrderMark::Utf8) {
    // The mark says UTF-8 whatever character set is chosen: stray bytes are replaced at once.
    m_sourceText = SourceText::Unicode;
    if (!repair.strayLines.empty()) in.replaceRest(repairUtf8(in.rest(), true).text);
  } else if (repair.strayLines.empty() || repair.goodMultibyte <= repair.strayBytes) {
    // A text of another character set fails UTF-8 at most of its letters beyond ASCII; a UTF-8
    // text with a stray byte has far more good characters beyond ASCII than bad bytes.
    m_sourceText = repair.strayLines.empty() ? SourceText::Utf8 : SourceText::Legacy;
    return true;
  } else {
    // The stray bytes become U+FFFD when the values are converted (ConvertText).
    m_sourceText = SourceText::Utf8;
  }
  for (int line : repair.strayLines) m_notices.push_back({ImportNotice::StrayByte, line});
  return true;
}

void CGetImportFields::noticesFor(int charset) {
  // Stray bytes are replaced only in UTF-8 text; another character set gives every byte a letter.
  if (m_sourceText == SourceText::Utf8 && charset != kCharsetWindows)
    std::erase_if(m_notices, [](const ImportNotice& n) { return n.kind == ImportNotice::StrayByte; });
}

void CGetImportFields::dropRecordsFrom(INT_PTR firstRecord) {
  while (m_records.GetSize() > firstRecord) {
    delete m_records.GetAt(m_records.GetSize() - 1);
    m_records.RemoveAt(m_records.GetSize() - 1);
  }
}

ImpError CGetImportFields::refuseData(INT_PTR firstRecord, ImportNotice notice) {
  dropRecordsFrom(firstRecord);
  m_notices.push_back(notice);
  return IMP_BAD_DATA;
}

void CGetImportFields::ConvertText(int charset, CString& text) const {
  if (m_sourceText == SourceText::Unicode) return;
  if (m_sourceText == SourceText::Legacy && charset == kCharsetWindows) {
    text = Windows1252ToUtf8(text.str());
    return;
  }
  if (m_sourceText == SourceText::Utf8 && charset == kCharsetWindows) {
    if (!IsValidUtf8(text.str())) text = repairUtf8(text.str(), true).text;
    return;
  }
  ConvertToANSI(charset, text);
}

bool CGetImportFields::CellText(const CStringArray& record, const ImportFlds& field, int charset,
                                CString& text) const {
  if (field.m_skip == 1 || field.m_sortPosition < 0 || field.m_sortPosition >= record.GetSize()) return false;
  text = record.GetAt(field.m_sortPosition);
  ConvertText(charset, text);
  return true;
}

bool CGetImportFields::FieldText(const CStringArray& record, const ImportFlds& field, int charset,
                                 CString& text) const {
  if (!CellText(record, field, charset, text)) return false;
  LeftAndValidateDec(text, field.m_maxLength);
  return true;
}

ImpError CGetImportFields::LoadSVData(const CString& file) {
  skarn::TextReader in;
  if (!in.open(file)) return IMP_CANNOT_OPEN;
  if (m_format != 0 && m_format != 1) return IMP_BAD_DATA;
  if (!readSourceText(in)) return IMP_BAD_DATA;
  const INT_PTR firstRecord = m_records.GetSize();
  m_separator = SeparatorChoice::InUse(in.rest(), m_format == 0 ? ',' : '\t');
  const char separator = m_separator;
  const size_t size = in.rest().size();
  CStringArray row;
  bool rowHasText = false;
  CString field;
  for (;;) {
    int unclosedQuote = 0;
    const int got = SVGetField(in, field, separator, &unclosedQuote);
    if (unclosedQuote > 0) return refuseData(firstRecord, {ImportNotice::UnclosedQuote, unclosedQuote});
    if (got == 1) {
      // Stopped at once: a line of millions of cells would otherwise be held whole first.
      if (row.GetSize() >= kMaxImportFields)
        return refuseData(firstRecord, {ImportNotice::TooManyFields, in.line()});
      ExpandCRs(field);
      rowHasText = rowHasText || !field.IsEmpty();
      row.Add(field);
      continue;
    }
    // A row of separators only (spreadsheets leave them below the data) holds no record.
    if (rowHasText) {
      addRecord(row);
      const int read = static_cast<int>(m_records.GetSize() - firstRecord);
      if (m_readStep && !m_readStep(read, size - in.rest().size(), size)) {
        dropRecordsFrom(firstRecord);
        return IMP_CANCELLED;
      }
    }
    row.RemoveAll();
    rowHasText = false;
    if (got != 0) break;
  }
  return IMP_OK;
}

ImpError CGetImportFields::LoadTXTData(const CString& file) {
  skarn::TextReader in;
  if (!in.open(file)) return IMP_CANNOT_OPEN;
  if (!readSourceText(in)) return IMP_BAD_DATA;
  std::string text;
  std::string line;
  while (in.readLine(line)) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::erase(line, '\0');  // a NUL would cut the memo where it stands
    text += line;
    text += "\r\n";
  }
  if (text.size() >= 2) text.resize(text.size() - 2);
  auto record = std::make_unique<CStringArray>();
  record->Add(CString(text));
  m_records.Add(record.release());
  return IMP_OK;
}

int CGetImportFields::GetNextImportField(skarn::TextReader& in, CString& field) const {
  if (m_format == 0 || m_format == 1) return SVGetField(in, field, m_separator);
  return 2;
}

CStringArray* CGetImportFields::FindFirstRecord(CStringArray*& record) {
  m_cursor = 0;
  record = GetRecordCount() > 0 ? static_cast<CStringArray*>(m_records.GetAt(0)) : nullptr;
  return record;
}

CStringArray* CGetImportFields::FindNextRecord(CStringArray*& record) {
  if (m_cursor + 1 >= GetRecordCount()) {
    record = nullptr;
    return nullptr;
  }
  record = static_cast<CStringArray*>(m_records.GetAt(++m_cursor));
  return record;
}

CStringArray* CGetImportFields::FindPrevRecord(CStringArray*& record) {
  if (m_cursor <= 0 || m_cursor > GetRecordCount()) {
    record = nullptr;
    return nullptr;
  }
  record = static_cast<CStringArray*>(m_records.GetAt(--m_cursor));
  return record;
}

CFieldMap* CGetImportFields::FindFirstMap(CFieldMap*& map) {
  m_mapCursor = 0;
  map = GetMapCount() > 0 ? static_cast<CFieldMap*>(m_mappings.GetAt(0)) : nullptr;
  return map;
}

CFieldMap* CGetImportFields::FindNextMap(CFieldMap*& map) {
  if (m_mapCursor + 1 >= GetMapCount()) {
    map = nullptr;
    return nullptr;
  }
  map = static_cast<CFieldMap*>(m_mappings.GetAt(++m_mapCursor));
  return map;
}

ImportFlds* CGetImportFields::GetField(int index) const {
  if (index < 0 || index >= GetFieldCount()) return nullptr;
  return static_cast<ImportFlds*>(m_fields.GetAt(index));
}

ImportFlds* CGetImportFields::FindByIndex(int index, ImportFlds*& field) const {
  field = GetField(index);
  return field;
}

ImpError CGetImportFields::FindBySortPosition(int position, ImportFlds*& field, int* index) const {
  for (int i = 0; i < GetFieldCount(); ++i) {
    ImportFlds* candidate = GetField(i);
    if (candidate->m_sortPosition != position) continue;
    field = candidate;
    if (index) *index = i;
    return IMP_OK;
  }
  return IMP_NOT_FOUND;
}

int CGetImportFields::StripOutCRLFChars(CString& value) {
  if (value.str() != "\r\n") return 0;
  value.Empty();
  return 1;
}

void CGetImportFields::TranslateNewLine(CString& value) {
  const std::string& in = value.str();
  if (in.find('\\') == std::string::npos) return;
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out.push_back(in[i]);
    } else if (i + 1 < in.size() && in[i + 1] == 'n') {
      out.append("\r\n");
      ++i;
    }
  }
  value = out;
}

void CGetImportFields::ExpandCRs(CString& value) {
  const std::string& in = value.str();
  if (in.find_first_of("\r\n\v") == std::string::npos) return;
  std::string out;
  out.reserve(in.size() + 8);
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
      out.append("\r\n");
      ++i;
    } else if (c == '\r' || c == '\n' || c == '\v') {
      out.append("\r\n");
    } else {
      out.push_back(c);
    }
  }
  value = out;
}

void CGetImportFields::GetIndexOrString(const CString& cell, int& column, CString& text) {
  column = -1;
  text.Empty();
  const int length = cell.GetLength();
  if (length == 0) return;
  if (length <= 2) {
    if (cell.str() == "0" || cell.str() == "00") {
      column = 0;
      return;
    }
    const int n = std::atoi(cell);
    if (n > 0) {
      column = n;
      return;
    }
  }
  text = cell;
}

int CGetImportFields::GetVirtualCharCount(LPCSTR text, int length) {
  if (length < 1 || !text) return length;
  const size_t size = std::strlen(text);
  int pairs = 0;
  for (size_t i = 0; i + 1 < size && i <= static_cast<size_t>(length); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') ++pairs;
  }
  return length - pairs;
}

CString CGetImportFields::BuildSegmentTitle(const CString& text, int count, int maximum) {
  return segmentTitle(text, count, maximum).title;
}

int CGetImportFields::BuildSegment(LPCSTR text, int room) {
  if (!text) return 0;
  const std::string_view s(text);
  if (s.size() <= static_cast<size_t>(std::max(room, 0))) return static_cast<int>(s.size());
  if (room <= 0) return 0;
  const size_t space = s.rfind(' ', static_cast<size_t>(room) - 1);
  return space != std::string_view::npos ? static_cast<int>(space) + 1 : room;
}

int CGetImportFields::SplitMemoText(const CString& text, int limit, std::vector<CString>& memos,
                                    int byteLimit) {
  memos.clear();
  const bool bytesCount = byteLimit > 0;  // each memo also holds at most byteLimit bytes
  if (!bytesCount) byteLimit = limit;
  const int counted = GetVirtualCharCount(text, text.GetLength());
  if (counted <= limit && text.GetLength() <= byteLimit) {
    memos.push_back(text);
    return 1;
  }
  // A text within the limit in counted characters can still hold more bytes than one memo takes
  // (each CR LF counts once): it is split by its bytes then, so nothing of it is cut off.
  const int count = (counted <= limit ? text.GetLength() : counted) / limit + 1;
  const SegmentTitle title = segmentTitle(text, count, kSegmentTitleMax);
  const std::string& all = text.str();
  size_t rest = 0;
  for (int k = 1;; ++k) {
    CString header = title.title;
    if (!title.alone) {
      std::string number = std::to_string(k);
      // Right-aligned in the width of the announced count; more segments than announced (a text
      // cut at early spaces) simply take more digits.
      const auto width = static_cast<size_t>(digitCount(count));
      if (number.size() < width) number.insert(0, width - number.size(), ' ');
      header += CString(" " + number + "\r\n");
    }
    int room = limit - GetVirtualCharCount(header, header.GetLength());
    if (bytesCount) room = std::min(room, byteLimit - header.GetLength());
    const char* tail = all.c_str() + rest;
    const int length = validate_number_dec(tail, BuildSegment(tail, room));
    if (length <= 0) break;
    memos.push_back(header + CString(tail, length));
    rest += static_cast<size_t>(length);
  }
  return count;
}
