/*
 * Keeps the service pointers that the document reaches through the getters. The vCalendar reader
 * and the mailer start at built-in fallbacks whose every call fails, so their getters always
 * return a reference and never null. Their setters turn null back into the fallback. The alarm
 * service has no fallback: it starts null, so callers of DateUserAlarms must check for null.
 */
#include "agendo/module/DateDocServices.h"

namespace {

constexpr int kNotAvailable = -1;

class UnavailableVCalendar final : public IDateVCalendar {
 public:
  int ReadFile(LPCTSTR, CDateTable&, DateVCalendarReport&, const DateImportStep&) override {
    return kNotAvailable;
  }
  int WriteRecord(LPCTSTR, CDateRecord&) override { return kNotAvailable; }
  BOOL ConfirmImport(const CString&, const CString&) override { return FALSE; }
};

class UnavailableMailer final : public IDateMailer {
 public:
  BOOL Initialize() override { return FALSE; }
  ULONG SendMailAttachmentWithUI(CWnd*, LPCTSTR, LPCTSTR) override { return 2; /* MAPI_E_FAILURE */ }
};

UnavailableVCalendar g_unavailableVCalendar;
UnavailableMailer g_unavailableMailer;
IDateVCalendar* g_vcalendar = &g_unavailableVCalendar;
IDateMailer* g_mailer = &g_unavailableMailer;
IDateUserAlarms* g_userAlarms = nullptr;

}  // namespace

IDateVCalendar& DateVCalendar() {
  return *g_vcalendar;
}
void SetDateVCalendar(IDateVCalendar* service) {
  g_vcalendar = service ? service : &g_unavailableVCalendar;
}
IDateMailer& DateMailer() {
  return *g_mailer;
}
void SetDateMailer(IDateMailer* service) {
  g_mailer = service ? service : &g_unavailableMailer;
}
IDateUserAlarms* DateUserAlarms() {
  return g_userAlarms;
}
void SetDateUserAlarms(IDateUserAlarms* service) {
  g_userAlarms = service;
}
