// The import engine: the field list built from a default map, the reader of comma-separated,
// tab-separated and plain-text files (optionally through a template that composes each field from
// columns and literal text), the record and mapping cursors and the memo splitting rules.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/base/Base.h"
#include "xferkit/ImportMaps.h"
#include "xferkit/TextStream.h"

class CMemoTable;
class CAddressTable;
class CBaseTable;
class CDialog;

// Results of import and export operations.
enum ImpError : int {
  IMP_OK = 0,
  IMP_CANNOT_OPEN = 1,
  IMP_BAD_DATA = 2,
  IMP_NOT_FOUND = 3,
  IMP_NOT_SUPPORTED = 4,
  IMP_CANCELLED = 5,
  IMP_LABEL_CUT = 6,
  IMP_WRITE_FAILED = 7,  // an export file that could not be written
};

// The application an engine works for (0: a record-table bridge).
enum AppID : int { kAppAny = 0, kAppAddress = 1, kAppMemo = 2 };

// Target category meaning "All".
constexpr int kCategoryAll = 16;
// Longest memo of the classic memo table, in counted characters.
constexpr int kClassicMemoLimit = 4096;

// The most fields a line of a data file may hold: the import dialog maps that many columns.
constexpr int kMaxImportFields = 1024;

// What the reader found wrong in a data file, on which line (from 1).
struct ImportNotice {
  enum Kind : int {
    StrayByte,      // a byte that is not UTF-8 text in a UTF-8 file, replaced by U+FFFD
    UnclosedQuote,  // a quoted field that is never closed (line: where it opened); nothing read
    TooManyFields,  // a line with more fields than the import dialog can map; nothing read
    BinaryData,     // the file is no text (line 0); nothing read
    OddByte,        // UTF-16 text with a byte beyond its last whole character, left out
  };
  Kind kind;
  int line = 0;
};

class CGetImportFields : public CObject {
 public:
  CGetImportFields(int appId, int format, const DefaultMap* map, const CString& templatePath,
                   const CString& dataFile, int category);
  ~CGetImportFields() override;
  CGetImportFields(const CGetImportFields&) = delete;
  CGetImportFields& operator=(const CGetImportFields&) = delete;

  // Reads a data file: formats 0 and 1 as separated values, 3 as plain text, others IMP_NOT_SUPPORTED.
  // A separated-value file is read with the separator its lines use (comma, semicolon or TAB; see
  // GetSeparator), whichever the format expects. One with a quote that is never closed, or with a
  // line of more fields than the import dialog can map (kMaxImportFields), gives IMP_BAD_DATA and no
  // records; GetReadNotices says what was found.
  ImpError LoadImportData(int format, const CString& file);
  ImpError LoadSVData(const CString& file);
  ImpError LoadTXTData(const CString& file);
  ImpError LoadTemplateMappings(const CString& path);

  // Record cursor: each returns the record (also through the argument) or null.
  CStringArray* FindFirstRecord(CStringArray*& record);
  CStringArray* FindNextRecord(CStringArray*& record);
  CStringArray* FindPrevRecord(CStringArray*& record);
  int GetRecordCount() const { return static_cast<int>(m_records.GetSize()); }
  // Told after each record of a separated-values file is read: the records read, and the bytes
  // read of the file's size; false stops the read with IMP_CANCELLED and no record kept.
  using ReadStep = std::function<bool(int records, size_t read, size_t size)>;
  void SetReadStep(ReadStep step) { m_readStep = std::move(step); }

  // Mapping cursor over the template's mapping rows.
  CFieldMap* FindFirstMap(CFieldMap*& map);
  CFieldMap* FindNextMap(CFieldMap*& map);
  int GetMapCount() const { return static_cast<int>(m_mappings.GetSize()); }

  // Field list.
  int GetFieldCount() const { return static_cast<int>(m_fields.GetSize()); }
  ImportFlds* GetField(int index) const;
  ImportFlds* FindByIndex(int index, ImportFlds*& field) const;
  ImpError FindBySortPosition(int position, ImportFlds*& field, int* index = nullptr) const;

  // Converts a value read from the data file from the chosen character set to UTF-8. A file that
  // began with a byte-order mark is Unicode whatever the choice (its text is taken as it stands);
  // a file that is not valid UTF-8 as a whole is Windows-1252 text when "Windows" is chosen.
  void ConvertText(int charset, CString& text) const;
  // One cell of a record on its way into a field: the field's column (false when the field is
  // skipped or the record has no such column), converted from the source (ConvertText).
  bool CellText(const CStringArray& record, const ImportFlds& field, int charset, CString& text) const;
  // The cell as the field takes it: converted first, then cut to the field's length in bytes,
  // never inside a character.
  bool FieldText(const CStringArray& record, const ImportFlds& field, int charset, CString& text) const;
  // What the last read found wrong, in the order of the file.
  const std::vector<ImportNotice>& GetReadNotices() const { return m_notices; }
  // The notices as the user reads them, one a line; empty when there are none.
  static CString DescribeNotices(const std::vector<ImportNotice>& notices);
  // The records the last WriteImportData passed over because every field it transfers was empty.
  int GetSkippedRecordCount() const { return m_skippedRecords; }

  int IsTemplateValid() const { return m_templateValid; }
  int GetFormat() const { return m_format; }
  // The separator the separated-value file read last uses.
  char GetSeparator() const { return m_separator; }
  int GetCategory() const { return m_category; }
  BOOL IsTemplateUsed() const { return m_useTemplate; }

  // Both writers give every record the engine's target category, unless it is All (16): then the
  // category column names an existing category (none or an unknown name: category 0). Values are
  // converted (ConvertText) and then cut to their field's length, never inside a character. A
  // record with nothing to import is passed over and counted; at the end, when any were, the
  // count is shown with message 4020.
  //
  // Writes the records read into a classic memo table: one memo per record (a record without a
  // memo text has nothing to import), a text too long for one memo split into several after
  // the user agreed (IMP_CANCELLED when not). A table that takes no more records stops the
  // import with message 4010. With a progress dialog, its control progressId shows the number
  // of source records done after each one, and the dialog is sent WM_PROGRESS_STEP: when it
  // answers that the person cancelled, the import stops after that record (the records written
  // stay) with IMP_CANCELLED. The same holds for addresses.
  ImpError WriteImportData(int charset, CMemoTable* table, CDialog* progress = nullptr, int progressId = 0);
  // Writes the records read into a classic address table, field by field of the field list (a
  // record whose transferred fields are all empty has nothing to import); a
  // template's phone labels choose the phones' label ids and its custom labels become the
  // table's (cut to 15 bytes: the result is then IMP_LABEL_CUT). With a progress dialog, its
  // control progressId shows the number of records done after each one.
  ImpError WriteImportData(int charset, CAddressTable* table, CDialog* progress = nullptr,
                           int progressId = 0);
  // One record's transferred fields that it has: each field's index and value (converted and cut
  // to the field), in field-list order.
  using ImportValues = std::vector<std::pair<int, CString>>;
  // Takes one record's values; false when the table takes no more records.
  using RecordSink = std::function<bool(const ImportValues& values)>;
  // The walk of an address import: each record with something to import is handed to `add` (a
  // value that is a single line break counts as nothing); a record whose transferred fields are
  // all empty is passed over and counted. When `add` refuses a record, message 4010 is shown and
  // the import ends. Progress and its Cancel as for WriteImportData. IMP_OK or IMP_CANCELLED.
  ImpError WriteImportRecords(int charset, const RecordSink& add, CDialog* progress = nullptr,
                              int progressId = 0);
  // The phone label id whose text (up to its ':') is the label, without regard to case; -1.
  static int GetAddrPhoneID(const CString& label, CAddressTable* table);

  // One field of the data file: the field reader with ',' (format 0) or TAB (format 1); 2 for
  // any other format.
  int GetNextImportField(skarn::TextReader& in, CString& field) const;

  // A value of exactly CR LF becomes empty (returns 1); anything else is left (returns 0).
  static int StripOutCRLFChars(CString& value);
  // Backslash-n becomes CR LF; any other backslash is dropped.
  static void TranslateNewLine(CString& value);
  // CR LF pairs stay; every other LF, CR or vertical tab becomes CR LF.
  static void ExpandCRs(CString& value);
  // A template cell: 0-99 name a column (column >= 0, text empty); anything else is literal text.
  static void GetIndexOrString(const CString& cell, int& column, CString& text);
  // The length of text counting each CR LF starting at or before `length` as one character.
  static int GetVirtualCharCount(LPCSTR text, int length);
  // The title of split memos, and the number of bytes of text to put in a memo of `room`.
  static CString BuildSegmentTitle(const CString& text, int count, int maximum);
  static int BuildSegment(LPCSTR text, int room);
  // Splits a memo text that does not fit in `limit` counted characters or, when given, in
  // `byteLimit` bytes (each memo then holds at most that many, its header included): returns the number of
  // memos announced to the user and fills memos with the texts (a fitting text is one memo). Nothing of the
  // text is cut off.
  static int SplitMemoText(const CString& text, int limit, std::vector<CString>& memos, int byteLimit = 0);

 private:
  void AssignFieldLabels();
  CString labelOf(const DefaultMap& row) const;
  int mapRowCount() const;
  void addRecord(const CStringArray& row);
  // Decodes the data file's byte-order mark and notes what kind of text the file holds. A file
  // that is UTF-8 but for a few stray bytes has them replaced (and noted); one that is not UTF-8
  // text in many places is text of another character set. False, with the notice, for a file
  // that is binary data.
  bool readSourceText(skarn::TextReader& in);
  // Keeps the notices that hold for values converted from that character set.
  void noticesFor(int charset);
  // Fails the read with a notice: the records this read added (from firstRecord on) are dropped.
  ImpError refuseData(INT_PTR firstRecord, ImportNotice notice);
  void dropRecordsFrom(INT_PTR firstRecord);
  // Shows how many records were passed over as empty (message 4020), when any were.
  void reportSkippedRecords() const;
  // The end of an import its progress dialog stopped: the records passed over reported, IMP_CANCELLED.
  ImpError stopped() const;
  void clearArrays();
  // The category of that name in the table (0 when the name is empty or unknown).
  static int categoryByName(CBaseTable& table, const CString& name);

  const DefaultMap* m_map;
  int m_cursor = 0;
  CObArray m_fields;
  int m_appId;
  int m_format;
  char m_separator = ',';
  CString m_templatePath;
  BOOL m_useTemplate;
  CObArray m_mappings;
  CObArray m_records;
  ReadStep m_readStep;
  int m_category;
  int m_mapCursor = 0;
  int m_templateValid = 1;
  // What the data file holds: UTF-8, Unicode declared by a byte-order mark, or bytes of some
  // other character set.
  enum class SourceText { Utf8, Unicode, Legacy } m_sourceText = SourceText::Utf8;
  int m_skippedRecords = 0;
  std::vector<ImportNotice> m_notices;
};
