// The document's vCalendar reader and writer (the import/export library) and its mailer (the
// system's mail program), installed by InstallDateXportServices.
#include <functional>
#include <memory>

#include "agendo/module/DateDocServices.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/xport50/CTuvoVCalendar.h"
#include "outside/xport50/CVCalImportDlg.h"
#include "sharekit/CMapiMailer.h"

namespace {

// Each call works on a fresh CTuvoVCalendar, so nothing read or written carries over to the next
// call.
class XportVCalendar final : public IDateVCalendar {
 public:
  int ReadFile(LPCTSTR path, CDateTable& table, DateVCalendarReport& report,
               const DateImportStep& step) override {
    CTuvoVCalendar reader;
    CTuvoVCalendar::ReadStep readStep;
    std::function<bool(int done, int total)> tableStep;
    if (step) {
      // The reader's parsing stage becomes kImportParse and every other stage becomes kImportRead.
      // Both lambdas hold `step` by reference, and it lives through this call. With no `step`,
      // both adapters stay empty.
      readStep = [&step](int stage, int done, int total) {
        return step(stage == skarn::xport::VCalReadSteps::kParsing ? kImportParse : kImportRead, done, total);
      };
      tableStep = [&step](int done, int total) { return step(kImportTable, done, total); };
    }
    int result = reader.ReadVObjects(path, readStep);
    // The table is filled only when parsing answered 0; the first non-zero result is the one
    // returned.
    if (result == 0) result = reader.ReadTable(&table, tableStep);
    // The report is filled on failure too, so the caller can show why the read failed.
    report.error = reader.GetErrorText();
    report.refusals = reader.FormatRefusals();
    return result;
  }
  int WriteRecord(LPCTSTR path, CDateRecord& record) override {
    CTuvoVCalendar writer;
    // The file is written only when the record converted; otherwise the conversion's code is
    // returned.
    if (const int result = writer.WriteRecord(&record); result != 0) return result;
    return writer.WriteVObjects(path);
  }
  BOOL ConfirmImport(const CString& text, const CString& secondText) override {
    CVCalImportDlg dialog(text, secondText, nullptr);
    return dialog.DoModal() == IDOK;
  }
};

class SystemMailer final : public IDateMailer {
 public:
  BOOL Initialize() override { return m_mailer.Initialize(); }
  ULONG SendMailAttachmentWithUI(CWnd* parent, LPCTSTR file, LPCTSTR attachmentName) override {
    return m_mailer.SendMailAttachmentWithUI(parent ? parent->GetSafeHwnd() : nullptr, 0, nullptr, nullptr,
                                             nullptr, file, attachmentName);
  }

 private:
  CMapiMailer m_mailer;
};

}  // namespace

void InstallDateXportServices() {
  // Function-local statics outlive every later call, which the setters need because they take no
  // ownership.
  static XportVCalendar vcalendar;
  static SystemMailer mailer;
  SetDateVCalendar(&vcalendar);
  SetDateMailer(&mailer);
}
