// CGetImportFields: the loaded records written into a classic memo or address table.
#include "xferkit/CGetImportFields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "outside/tabula22/ClassicTables.h"
#include "outside/tuvocmn/TextChecks.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CCancelProgressDlg.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferKitModule.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/XferMessages.h"

// ---- writing into a classic memo table

namespace {

// Shown by both writers when the table takes no more records; the memo writer also uses it as the
// message's identifier.
constexpr UINT kMessageTableFull = 4010;
// Asks whether a too-long memo may be split; the text is formatted with the number of memos it
// becomes.
constexpr UINT kMessageSplitMemo = 4015;

// Shows the number of records done in the progress dialog's control, at once, and tells the
// dialog; false when the dialog asks the import to stop (its Cancel was pressed).
bool showProgress(CDialog* progress, int progressId, int done) {
  // Without a dialog, or once its window is gone, the import always goes on.
  if (!progress || !progress->GetSafeHwnd()) return true;
  CString number;
  number.Format("%i", done);
  progress->SetDlgItemText(progressId, number);
  ::UpdateWindow(::GetDlgItem(progress->GetSafeHwnd(), progressId));
  // A nonzero answer to WM_PROGRESS_STEP means the person cancelled; the count done travels as the
  // WPARAM.
  return progress->SendMessage(WM_PROGRESS_STEP, static_cast<WPARAM>(done), 0) == 0;
}

}  // namespace

// One line per notice, joined by "\n" with no trailing break; BinaryData takes no line number, and
// TooManyFields also gets kMaxImportFields.
CString CGetImportFields::DescribeNotices(const std::vector<ImportNotice>& notices) {
  using skarn::xferkit::loadString;
  CString text;
  for (const ImportNotice& notice : notices) {
    CString line;
    switch (notice.kind) {
      case ImportNotice::StrayByte:
        line.Format(loadString(IDS_IMPORT_STRAY_BYTE), notice.line);
        break;
      case ImportNotice::UnclosedQuote:
        line.Format(loadString(IDS_IMPORT_UNCLOSED_QUOTE), notice.line);
        break;
      case ImportNotice::TooManyFields:
        line.Format(loadString(IDS_IMPORT_TOO_MANY_FIELDS), notice.line, kMaxImportFields);
        break;
      case ImportNotice::BinaryData:
        line = loadString(IDS_IMPORT_BINARY_DATA);
        break;
      case ImportNotice::OddByte:
        line.Format(loadString(IDS_IMPORT_ODD_BYTE), notice.line);
        break;
    }
    if (!text.IsEmpty()) text += "\n";
    text += line;
  }
  return text;
}

// Cancelled imports still report the records passed over so far before returning IMP_CANCELLED.
ImpError CGetImportFields::stopped() const {
  reportSkippedRecords();
  return IMP_CANCELLED;
}

void CGetImportFields::reportSkippedRecords() const {
  if (m_skippedRecords == 0) return;
  CString notice;
  notice.Format(skarn::xferkit::loadString(IDS_IMPORT_EMPTY_SKIPPED), m_skippedRecords);
  skarn::xferkit::showMessage(notice, skarn::xferkit::kButtonsOk, IDS_IMPORT_EMPTY_SKIPPED);
}

int CGetImportFields::categoryByName(CBaseTable& table, const CString& name) {
  // The name must match exactly: the category manager's own lookup ignores letter case.
  if (name.IsEmpty()) return 0;
  // Every category index is tried; one counts only when FindIndex returns 0 and its name matches,
  // and the first such index wins.
  const auto* categories = table.GetCategoryManager();
  for (int index = 0; index < CCategoryMgr::MAX_CATEGORIES; ++index) {
    CString existing;
    if (categories->FindIndex(index, existing) == 0 && existing.str() == name.str()) return index;
  }
  return 0;
}

ImpError CGetImportFields::WriteImportData(int charset, CMemoTable* table, CDialog* progress,
                                           int progressId) {
  // Reset so that a count left from an earlier import is never reported.
  m_skippedRecords = 0;
  noticesFor(charset);
  ImportFlds* memoField = GetField(0);
  CStringArray* record = nullptr;
  // Only the first record's width is checked here; a later, shorter record fails CellText and is
  // counted as skipped.
  if (!table || !memoField || memoField->m_skip == 1 || !FindFirstRecord(record) ||
      memoField->m_sortPosition >= record->GetSize()) {
    return IMP_OK;
  }
  ImportFlds* privateField = GetField(1);
  ImportFlds* categoryField = GetField(2);
  // Applied to every memo made from a record, after append, so a category cell that can be read
  // replaces the target category set there.
  auto setOthers = [&](CMemoRecord& memo, const CStringArray& from) {
    CString text;
    if (privateField && CellText(from, *privateField, charset, text)) memo.SetPrivate(text.str() == "1");
    if (categoryField && CellText(from, *categoryField, charset, text))
      memo.SetCategoryId(categoryByName(*table, text));
  };
  auto append = [&](CMemoRecord& memo) {
    if (table->AppendBlankRecord(memo) == 0) {
      if (m_category != kCategoryAll) memo.SetCategoryId(m_category);
      return true;
    }
    skarn::xferkit::showMessage(skarn::xferkit::loadString(kMessageTableFull), skarn::xferkit::kButtonsOk,
                                kMessageTableFull);
    return false;
  };

  // done numbers source records from 1 and advances for skipped records too, so progress counts
  // records read, not memos written.
  for (int done = 1; record; FindNextRecord(record), ++done) {
    CString text;
    if (!CellText(*record, *memoField, charset, text) || text.IsEmpty()) {
      // A memo without text has nothing to import; the records after it still do.
      ++m_skippedRecords;
      if (!showProgress(progress, progressId, done)) return stopped();
      continue;
    }
    std::vector<CString> memos;
    // With no byte limit the text is split by counted characters (a CR LF counts as one); count is
    // what the user is asked about.
    const int count = SplitMemoText(text, kClassicMemoLimit, memos);
    if (count > 1) {
      CString question;
      question.Format(skarn::xferkit::loadString(kMessageSplitMemo), count);
      // Declining stops the whole import at once, without the skipped-record report; memos already
      // written stay.
      if (skarn::xferkit::showMessage(question, skarn::xferkit::kButtonsOkCancel, kMessageSplitMemo) !=
          skarn::xferkit::kAnswerOk) {
        return IMP_CANCELLED;
      }
    }
    for (CString& piece : memos) {
      CMemoRecord memo(*table);
      // A full table ends the import as IMP_OK, not as an error; pieces of this record already
      // appended stay.
      if (!append(memo)) {
        reportSkippedRecords();
        return IMP_OK;
      }
      // Only an unsplit text is cut to the field's byte length, never inside a character; split
      // pieces are kept as SplitMemoText built them.
      if (count == 1) LeftAndValidateDec(piece, memoField->m_maxLength);
      memo.SetMemo(piece);
      setOthers(memo, *record);
    }
    if (!showProgress(progress, progressId, done)) return stopped();
  }
  reportSkippedRecords();
  return IMP_OK;
}

// ---- writing into a classic address table

namespace {

constexpr UINT kPhoneLabels = 4060;  // the phone labels of the classic address table
constexpr int kCustomLabelMax = 15;
constexpr int kClassicTableStringParts = 11;

// Splits at '\n' into at most count parts, dropping the text after the last one and padding with
// empty parts: "a\nb" with count 3 gives "a", "b", "".
std::vector<std::string> splitParts(const std::string& text, size_t count) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() < count) {
    const size_t end = text.find('\n', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  parts.resize(count);
  return parts;
}

// Custom label n (1-4) of a classic address table: part n of its table string.
void setCustomLabel(CAddressTable& table, int n, const CString& label) {
  // Custom label n lands in part n-1, so labels 1 to 4 fill the first four parts and the others
  // are rewritten unchanged.
  std::vector<std::string> parts = splitParts(table.GetTableString().str(), kClassicTableStringParts);
  parts[static_cast<size_t>(n - 1)] = label.str();
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? "\n" : "") + parts[i];
  table.SetTableString(text.c_str());
}

}  // namespace

// The table is not consulted; only the first eight lines of resource 4060 are, and a label's id is
// its line index.
int CGetImportFields::GetAddrPhoneID(const CString& label, CAddressTable*) {
  const std::vector<std::string> labels = splitParts(skarn::xferkit::loadString(kPhoneLabels).str(), 8);
  for (size_t id = 0; id < labels.size(); ++id) {
    CString name(labels[id].substr(0, labels[id].find(':')));
    // An empty name before ':' never matches, so an empty label gives -1.
    if (!name.IsEmpty() && name.CompareNoCase(label) == 0) return static_cast<int>(id);
  }
  return -1;
}

ImpError CGetImportFields::WriteImportRecords(int charset, const RecordSink& add, CDialog* progress,
                                              int progressId) {
  m_skippedRecords = 0;
  noticesFor(charset);
  // done is raised at the top of each pass, so the first record reports 1, the same numbering as
  // the memo writer.
  int done = 0;
  CStringArray* record = nullptr;
  for (FindFirstRecord(record); record; FindNextRecord(record)) {
    ++done;
    ImportValues values;
    bool anyText = false;
    for (int j = 0; j < GetFieldCount(); ++j) {
      CString text;
      // A skipped field or a column the record lacks adds no value at all, unlike an empty cell,
      // which is passed on.
      if (!FieldText(*record, *GetField(j), charset, text)) continue;
      // A lone CR LF is still passed to add but does not make the record worth importing.
      anyText = anyText || !(text.IsEmpty() || text.str() == "\r\n");
      values.emplace_back(j, text);
    }
    if (!anyText) {
      // Nothing to import (every transferred field empty or beyond a short row): no blank
      // contact is made.
      ++m_skippedRecords;
      if (!showProgress(progress, progressId, done)) return stopped();
      continue;
    }
    // After a refusal the walk ends as IMP_OK and still reports the skipped count.
    if (!add(values)) {
      skarn::xferkit::showMessage(skarn::xferkit::loadString(kMessageTableFull), skarn::xferkit::kButtonsOk,
                                  kMessageTableFull);
      break;
    }
    if (!showProgress(progress, progressId, done)) return stopped();
  }
  reportSkippedRecords();
  return IMP_OK;
}

ImpError CGetImportFields::WriteImportData(int charset, CAddressTable* table, CDialog* progress,
                                           int progressId) {
  // Reset here too, since a null table returns before the walk that would reset it.
  m_skippedRecords = 0;
  if (!table) return IMP_OK;
  ImpError result = IMP_OK;
  // Custom labels come only from the first record added; later records keep the labels it set.
  bool labelsSet = false;
  const ImpError walked = WriteImportRecords(
      charset,
      [&](const ImportValues& values) {
        CAddressRecord address(*table);
        if (table->AppendBlankRecord(address) != 0) return false;
        if (m_category != kCategoryAll) address.SetCategoryId(m_category);
        // Which of the five phones got a value, so the rest receive default label ids below.
        bool phoneSet[5] = {};
        for (auto [j, text] : values) {
          const ImportFlds* field = GetField(j);
          // Field index picks the slot: 0-3 name fields from eAddressLastName, 4-8 phones 1-5 (j 6
          // is phone 3), 9-13 address fields from eAddressStreet, 14-17 custom 1-4, 18 note, 19
          // private, 20 category.
          if (j <= 3) {
            address.SetStringField(eAddressLastName + j, text);
          } else if (j <= 8) {
            const int n = j - 3;
            address.SetPhone(n, text);
            // Without a template, or for a label that matches no phone label, phone n takes label
            // id n-1.
            const int id = m_useTemplate ? GetAddrPhoneID(field->m_label, table) : -1;
            address.SetPhoneLabelID(n, id >= 0 ? id : n - 1);
            phoneSet[n - 1] = true;
          } else if (j <= 13) {
            address.SetStringField(eAddressStreet + (j - 9), text);
          } else if (j <= 17) {
            address.SetCustom(j - 13, text);
            if (!labelsSet && !field->m_label.IsEmpty()) {
              CString label = field->m_label;
              // The length is in bytes; the cut keeps whole characters and marks the result
              // IMP_LABEL_CUT while the import goes on.
              if (label.GetLength() > kCustomLabelMax) {
                LeftAndValidateDec(label, kCustomLabelMax);
                result = IMP_LABEL_CUT;
              }
              setCustomLabel(*table, j - 13, label);
            }
          } else if (j == 18) {
            // A note of exactly CR LF becomes empty.
            StripOutCRLFChars(text);
            address.SetNote(text);
          } else if (j == 19) {
            address.SetPrivate(text.str() == "1");
          } else if (j == 20) {
            address.SetCategoryId(categoryByName(*table, text));
          }
        }
        labelsSet = true;
        int display = 1;
        // Counting down leaves display at the lowest-numbered phone with text; with phones 2 and 4
        // set it is 2, and with none it stays 1.
        for (int n = 5; n >= 1; --n) {
          if (!phoneSet[n - 1]) address.SetPhoneLabelID(n, n - 1);
          CString phone;
          if (address.GetPhone(n, phone) == 0 && !phone.IsEmpty()) display = n;
        }
        address.SetDisplayPhone(display);
        return true;
      },
      progress, progressId);
  // A cancelled walk wins over IMP_LABEL_CUT.
  return walked == IMP_OK ? result : walked;
}
