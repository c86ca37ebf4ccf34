/*
 * Turns a user's Date Book table into alarm entries for the alert application. LoadEvents reads
 * every visible alarmed record and expands repeating ones day by day. It keeps occurrences whose
 * alarm falls in the window, stores each in AlarmEntries under a new key, and reports the key and
 * due time to the IAlarmData kept by Initialize. OnAlarmEvent later looks the key up to supply
 * feedback text.
 */
#include "datealarmsource/DateAlarmSource.h"

#include <algorithm>

#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula/Zone.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"

namespace skarn::datealarm {

namespace {

constexpr int64_t kLookAhead = 8640000;  // occurrences up to 100 days past the window

// Amount is floored at zero, and unit is clamped to 0..2 (minutes, hours, days). Amount 15 with
// unit 1 gives 54000 seconds, and unit 5 counts as days.
int64_t AdvanceSeconds(CDateRecord& record) {
  int amount = 0, unit = 0;
  record.GetField(eDateAlarmAdvance, amount);
  record.GetAlarmAdvUnit(unit);
  static constexpr int64_t kUnit[] = {60, 3600, 86400};
  return int64_t(std::max(amount, 0)) * kUnit[std::clamp(unit, 0, 2)];
}

// An all-day event is stored at GMT midnight of its date and lasts from local midnight of that date,
// as the Date Book shows it (and as the record library gives a repeating one's days).
int64_t LocalMidnightOf(int64_t gmtMidnight) {
  // floorDiv keeps times before 1970 on their own day. That day's midnight, taken as wall time,
  // becomes the absolute time of local midnight.
  return skarn::tabula::Zone::local()->fromWall(skarn::tabula::Zone::floorDiv(gmtMidnight, 86400) * 86400);
}

// Only records the user can see raise alarms: present, not archived, not deleted.
bool IsRecordValid(CDateRecord& record) {
  return !record.IsStatus(eStatusDeleted) && !record.IsArchived();
}

void AddIfInWindow(CDateRecord& record, const std::string& user, int64_t start, int64_t end, int64_t advance,
                   DWORD from, DWORD to, std::vector<AlarmEntry>& out) {
  // The window is half-open. With start 10000 and advance 600, the alarm time is 9400: it is kept
  // when from is 9400 but not when to is 9400.
  const int64_t alarm = start - advance;
  if (alarm < int64_t(from) || alarm >= int64_t(to)) return;
  AlarmEntry entry;
  entry.user = user;
  entry.alarmTime = static_cast<DWORD>(alarm);
  entry.start = static_cast<DWORD>(start);
  entry.end = static_cast<DWORD>(end);
  CString text;
  record.GetSummary(text);
  entry.description = static_cast<LPCSTR>(text);
  entry.isPrivate = record.IsTrue(eDatePrivate) ? 1 : 0;
  out.push_back(std::move(entry));
}

}  // namespace

bool ReadAlarms(const std::string& path, const std::string& user, DWORD from, DWORD to,
                std::vector<AlarmEntry>& out) {
  CDateTable table;
  if (table.Open(path.c_str()) != 0) return false;
  CDateIterator records(&table);
  CDateRecord record(&table);
  for (long at = 0; at < records.GetCount(); ++at) {
    // Records that fail to load, are deleted or archived, or carry no alarm are skipped without
    // ending the scan.
    if (records.GetAt(record, at) != 0 || !IsRecordValid(record) || !record.IsTrue(eDateAlarm)) continue;
    const int64_t advance = AdvanceSeconds(record);
    const skarn::tabula::Recurrence* series = record.recurrence();
    if (!series) {
      int64_t start = record.GetStartTime(), end = record.GetEndTime();
      if (record.IsTrue(eDateUntimed)) start = LocalMidnightOf(start), end = LocalMidnightOf(end);
      AddIfInWindow(record, user, start, end, advance, from, to, out);
      continue;
    }
    // The walk stops once an occurrence starts past the window end plus the advance and the
    // look-ahead. A later start whose earlier alarm falls in the window is still reached.
    const int64_t last = int64_t(to) + advance + kLookAhead;
    // The walk begins from the day before from's wall-clock day in the series' zone. Each step
    // asks nextDay for the day after the current one, until kNoDay.
    int day = series->nextDay(static_cast<int>(series->zone().toWall(int64_t(from)) / 86400) - 1);
    for (; day != skarn::tabula::Recurrence::kNoDay; day = series->nextDay(day + 1)) {
      const int64_t start = record.occurrenceStart(*series, day);
      if (start > last) break;
      if (series->isException(day)) continue;
      AddIfInWindow(record, user, start, record.occurrenceEnd(*series, day), advance, from, to, out);
    }
  }
  return true;
}

std::string TablePathOf(const std::string& user) {
  CUserMgr users;
  users.ReadUsers();
  const CUser* found = users.FindUser(user.c_str());
  if (!found) return {};
  const std::string directory(
      static_cast<LPCSTR>(ZOVGetProfileString("DateAlarmSource", "Directory", "Agendo")));
  const std::string file(static_cast<LPCSTR>(ZOVGetProfileString("DateAlarmSource", "File", "date.dat")));
  return std::string(static_cast<LPCSTR>(users.GetDataDirectory())) +
         static_cast<LPCSTR>(found->GetFolderName()) + "\\" + directory + "\\" + file;
}

AlarmEntries& AlarmEntries::Get() {
  static AlarmEntries entries;
  return entries;
}

LONG AlarmEntries::Add(AlarmEntry entry) {
  std::lock_guard lock(m_lock);
  // Keys start at 1 and keep counting through Clear and DropUser, so an earlier key is not handed
  // out again.
  entry.key = ++m_lastKey;
  const LONG key = entry.key;
  m_entries.emplace(key, std::move(entry));
  return key;
}

bool AlarmEntries::Find(LONG key, AlarmEntry& out) const {
  std::lock_guard lock(m_lock);
  auto it = m_entries.find(key);
  if (it == m_entries.end()) return false;
  // Copies the entry out under the lock, so the caller still holds it if another thread drops it.
  out = it->second;
  return true;
}

void AlarmEntries::DropUser(const std::string& user) {
  std::lock_guard lock(m_lock);
  std::erase_if(m_entries, [&](const auto& item) { return item.second.user == user; });
}

void AlarmEntries::Clear() {
  std::lock_guard lock(m_lock);
  m_entries.clear();
}

}  // namespace skarn::datealarm

using skarn::datealarm::AlarmEntries;
using skarn::datealarm::AlarmEntry;

STDMETHODIMP CDateAlarmSource::Initialize(IUnknown* pUnk, LONG idApp, LONG) {
  if (!pUnk) return E_POINTER;
  CComPtr<IAlarmData> data;
  HRESULT hr = pUnk->QueryInterface(IAlarmData::kIID, reinterpret_cast<void**>(&data));
  if (FAILED(hr)) return hr;
  // m_data changes only on success; a failed query returns its HRESULT and keeps any earlier
  // pointer.
  m_data = data;
  m_id = idApp;
  return S_OK;
}

STDMETHODIMP CDateAlarmSource::Uninitialize() {
  m_data.Release();
  AlarmEntries::Get().Clear();
  return S_OK;
}

STDMETHODIMP CDateAlarmSource::LoadEvents(BSTR sUser, LONG dwStartDate, LONG dwEndDate, LONG* pLoadedUser) {
  const std::string user = skarn::com::BstrToUtf8(sUser);
  std::vector<AlarmEntry> found;
  const std::string path = skarn::datealarm::TablePathOf(user);
  const bool read = !path.empty() && skarn::datealarm::ReadAlarms(path, user, static_cast<DWORD>(dwStartDate),
                                                                  static_cast<DWORD>(dwEndDate), found);
  // pLoadedUser is 1 only when the user is known and the table opened, and S_OK is returned either
  // way.
  if (pLoadedUser) *pLoadedUser = read ? 1 : 0;
  CComPtr<IAlarmData> data = m_data;
  for (AlarmEntry& entry : found) {
    // due is read before entry is moved away. Entries are stored even when no IAlarmData is held;
    // they are just not reported.
    const DWORD due = entry.alarmTime;
    const LONG key = AlarmEntries::Get().Add(std::move(entry));
    if (data) data->AddEvent(m_id, key, sUser, static_cast<LONG>(due));
  }
  return S_OK;
}

STDMETHODIMP CDateAlarmSource::OnDropUser(BSTR sUser) {
  AlarmEntries::Get().DropUser(skarn::com::BstrToUtf8(sUser));
  return S_OK;
}

STDMETHODIMP CDateAlarmNotify::OnAlarmEvent(LONG, LONG idKey, BSTR, IUnknown* pUnk) {
  AlarmEntry entry;
  // Unknown keys and hosts without IAlarmFeedback are ignored, and the call still returns S_OK.
  if (!pUnk || !AlarmEntries::Get().Find(idKey, entry)) return S_OK;
  CComPtr<IAlarmFeedback> feedback;
  if (FAILED(pUnk->QueryInterface(IAlarmFeedback::kIID, reinterpret_cast<void**>(&feedback)))) return S_OK;
  CComBSTR description, user;
  // Attach hands the new strings to CComBSTR, which frees them when it leaves scope.
  description.Attach(skarn::com::AllocBstr(std::string_view(entry.description)));
  user.Attach(skarn::com::AllocBstr(std::string_view(entry.user)));
  feedback->SetAlarmFeedbackText(static_cast<LONG>(entry.start), static_cast<LONG>(entry.end), description,
                                 user, entry.isPrivate);
  return S_OK;
}
