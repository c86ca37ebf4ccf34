/*
 * Moves events between calendar text and Date Book records. A read fills m_events and m_refusals
 * from a file or from text. ReadTable then turns each event into a new table record through
 * FillRecord and adds its category names to the table, so it only appends what a previous read
 * left. Writing converts records with EventOf into m_events and hands them to CalendarLibrary as
 * one text. FormatRefusals turns everything that could not be kept into one message.
 */
#include "outside/xport50/CTuvoVCalendar.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "outside/xport50/CalendarLibrary.h"
#include "outside/xport50/CalendarReadThread.h"
#include "outside/xport50/Xport50Module.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"
#include "platform/base/WholeFile.h"

using skarn::xport::VCalEvent;

namespace {

constexpr size_t kCategoryNameBytes = 15;

// A category name as the table holds it: at most 15 bytes, a longer one cut at a character boundary.
std::string storedCategoryName(const std::string& name) {
  if (name.size() <= kCategoryNameBytes) return name;
  // For example, 14 ASCII bytes followed by a two-byte "é" make 16 bytes; the byte at index 15 is
  // a continuation byte (10xxxxxx), so n backs up to 14 and no half character is kept.
  size_t n = kCategoryNameBytes;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

// The table's id for a (stored) category name, added while the table has room; 0 (unfiled)
// otherwise. `existed` tells whether the table had the name before.
int categoryId(CDateTable* table, const std::string& stored, bool& full, bool& existed) {
  CDbCatMgr* categories = table->GetCategoryManager();
  if (!categories) return 0;
  // A negative id means the table has no category of that name.
  int id = categories->GetIDbyName(stored.c_str());
  existed = id >= 0;
  if (id >= 0) return id;
  // A non-zero answer from Add is taken to mean the table has no room, and the event stays
  // unfiled.
  if (categories->Add(stored.c_str()) != 0) {
    full = true;
    return 0;
  }
  // Add does not give the new id, so the id is looked up again; anything not positive falls back
  // to 0.
  id = categories->GetIDbyName(stored.c_str());
  return id > 0 ? id : 0;
}

std::string quotedList(const std::set<std::string>& names) {
  std::string text;
  // The set is already sorted, so {"b", "a"} gives "\"a\", \"b\"".
  for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
  return text;
}

}  // namespace

int CTuvoVCalendar::ReadVObjects(LPCTSTR path, const ReadStep& step) {
  CTransferScope transferring;
  // Everything from a previous read is dropped first, so a refused file leaves no events behind.
  m_events.clear();
  m_refusals.clear();
  m_error.Empty();
  std::filesystem::path file = skarn::PathMap::toLinux(path ? path : "");
  std::error_code ec;
  // The size is checked before the file is loaded, so an oversized file is refused without being
  // read.
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    m_error = "The file could not be opened.";
    return skarn::xport::kVCalCannotOpen;
  }
  if (size > skarn::xport::kMaxCalendarBytes) {
    m_error = "The file is too large for a calendar.";
    return skarn::xport::kVCalTooLarge;
  }
  std::string error;
  auto bytes = skarn::WholeFile::read(file, &error);
  if (!bytes) {
    m_error = ("The file could not be read: " + error).c_str();
    return skarn::xport::kVCalCannotOpen;
  }
  return ReadText(*bytes, step);
}

int CTuvoVCalendar::ReadText(std::string_view text, const ReadStep& step) {
  CTransferScope transferring;
  // The parse, the refusals and the result code all come from CalendarReadThread::run; this object
  // only keeps the outcome.
  skarn::xport::VCalReadResult read = skarn::xport::CalendarReadThread::run(text, step);
  m_events = std::move(read.events);
  m_refusals = std::move(read.refusals);
  m_error = read.message.c_str();
  return read.result;
}

int CTuvoVCalendar::ReadTable(CDateTable* table, const std::function<bool(int done, int total)>& step) {
  if (!table) return skarn::xport::kVCalNoTable;
  CTransferScope transferring;
  // The names each stored name was given as, and the stored names the table had before.
  std::map<std::string, std::set<std::string>> givenAs;
  std::set<std::string> hadBefore;
  int done = 0;
  for (const VCalEvent& event : m_events) {
    CDateRecord record(table);
    // The record is appended empty and filled afterwards. A non-zero answer stops the import, and
    // the events appended before stay in the table.
    if (table->AppendRecord(record, 0, 1) != 0) return skarn::xport::kVCalTableFull;
    FillRecord(record, event);
    for (const std::string& name : event.categories) {
      bool full = false, existed = false;
      // Names are grouped by their stored, cut form, so two long names that share their first 15
      // bytes land in one category.
      const std::string stored = storedCategoryName(name);
      if (int id = categoryId(table, stored, full, existed); id > 0) record.ReplaceCatID(0, id);
      // A category that found no room gives a refusal and takes no part in the cut-name report.
      if (full) {
        m_refusals.push_back(
            {event.summary, "", "the category \"" + name + "\" finds no room: the event is Unfiled"});
        continue;
      }
      // Only the first sighting of a stored name shows whether the table had it; on later events
      // it exists because this import added it.
      if (existed && !givenAs.contains(stored)) hadBefore.insert(stored);
      givenAs[stored].insert(name);
    }
    // Cancelling keeps the records appended so far and skips the cut-name report.
    if (step && !step(++done, static_cast<int>(m_events.size()))) return skarn::xport::kVCalCancelled;
  }
  ReportCutCategories(givenAs, hadBefore);
  return skarn::xport::kVCalOK;
}

// Names longer than the table holds are cut: each cut name is reported, and so are the names that
// became one category that way (with each other, or with a category the table had).
void CTuvoVCalendar::ReportCutCategories(const std::map<std::string, std::set<std::string>>& givenAs,
                                         const std::set<std::string>& hadBefore) {
  for (const auto& [stored, names] : givenAs) {
    std::set<std::string> cut;
    for (const std::string& name : names)
      if (name != stored) cut.insert(name);
    if (cut.empty()) continue;
    std::string reason;
    // For example, "Household chores A" and "Household chores B" both store as "Household chore",
    // so names holds two entries and the report says they became one category. A single cut name
    // that nothing else shares is reported as shortened.
    const bool merged = names.size() > 1 || hadBefore.contains(stored);
    if (!merged) {
      reason = "the category " + quotedList(cut) + " is longer than " + std::to_string(kCategoryNameBytes) +
               " bytes: it was shortened to \"" + stored + "\"";
    } else {
      std::set<std::string> together = names;
      if (hadBefore.contains(stored)) together.insert(stored);
      reason = "the categories " + quotedList(together) + " are one category now, \"" + stored +
               "\": names are kept to " + std::to_string(kCategoryNameBytes) + " bytes";
    }
    // The fourth field marks the refusal as being about the file, so FormatRefusals prints only
    // its reason, with no event name.
    m_refusals.push_back({"", "", reason, true});
  }
}

int CTuvoVCalendar::FillRecord(CDateRecord& record, const VCalEvent& event) {
  record.SetSummary(event.summary.c_str());
  // An empty note, location or zone is left unset rather than written as empty text.
  if (!event.note.empty()) record.SetNote(event.note.c_str());
  if (!event.location.empty()) record.SetLocation(event.location.c_str());
  if (!event.zone.empty()) record.SetTimeZone(event.zone.c_str());
  record.SetBool(eDatePrivate, event.isPrivate);
  record.SetBool(eDateUntimed, event.untimed);
  record.SetField(eDateStart, event.start);
  record.SetField(eDateEnd, event.end);
  record.SetBool(eDateAlarm, event.alarm);
  // The advance and its unit are stored only for an event that has an alarm.
  if (event.alarm) {
    record.SetField(eDateAlarmAdvance, event.alarmAdvance);
    record.SetAlarmAdvUnit(event.alarmUnit);
  }
  if (event.rule) {
    int rc = record.SetRepInfo(CRepInfo(*event.rule));
    // A rule the record refuses ends the fill with its code before any exception day is added.
    if (rc != 0) return rc;
    for (int64_t day : event.rule->exceptions) record.AddException(day);
  }
  return 0;
}

VCalEvent CTuvoVCalendar::EventOf(CDateRecord& record) {
  VCalEvent e;
  CString text;
  // Each getter answers 0 when it found the field; the event's other fields stay empty.
  if (record.GetSummary(text) == 0) e.summary = text.GetString();
  if (record.GetNote(text) == 0) e.note = text.GetString();
  if (record.GetLocation(text) == 0) e.location = text.GetString();
  if (record.GetTimeZone(text) == 0) e.zone = text.GetString();
  CDbCatMemberField& members = record.GetCatMemberField();
  // The loop ends at id 0, which GetFirst or GetNext gives when no member is left.
  for (int id = members.GetFirst(); id != 0; id = members.GetNext()) {
    CString name;
    if (record.GetCatNameByID(id, name) == 0 && !name.IsEmpty()) e.categories.emplace_back(name.GetString());
  }
  e.isPrivate = record.IsTrue(eDatePrivate);
  e.untimed = record.IsUntimed();
  if (e.untimed) e.zone.clear();
  e.start = record.GetStartTime();
  e.end = record.GetEndTime();
  e.alarm = record.IsTrue(eDateAlarm);
  if (e.alarm) {
    record.GetField(eDateAlarmAdvance, e.alarmAdvance);
    record.GetAlarmAdvUnit(e.alarmUnit);
  }
  if (CRepInfo* rule = record.GetRepInfo()) {
    e.rule = rule->rule();
    __int64 day = 0;
    for (int rc = record.FindFirstException(day); rc == 0; rc = record.FindNextException(day))
      e.rule->exceptions.push_back(day);
  }
  return e;
}

int CTuvoVCalendar::WriteRecord(CDateRecord* record) {
  if (!record) return skarn::xport::kVCalNoTable;
  m_events.push_back(EventOf(*record));
  return skarn::xport::kVCalOK;
}

std::string CTuvoVCalendar::WriteText() const {
  return skarn::xport::CalendarLibrary::write(m_events);
}

int CTuvoVCalendar::WriteVObjects(LPCTSTR path) {
  CTransferScope transferring;
  std::string text = WriteText();
  std::string error;
  // Empty text also counts as a failed write, so no empty file is produced.
  if (text.empty() || !path || !*path ||
      !skarn::AtomicFile::write(skarn::PathMap::toLinux(path), text, &error)) {
    // The error may be empty, which leaves only the fixed sentence.
    m_error = ("The calendar file could not be written. " + error).c_str();
    return skarn::xport::kVCalWriteFailed;
  }
  return skarn::xport::kVCalOK;
}

CString CTuvoVCalendar::FormatRefusals() const {
  if (m_refusals.empty()) return CString();
  std::string text = skarn::xport::loadString(IDS_XPORT_RULES_REFUSED).GetString();
  // Only the first "%1" is replaced.
  if (size_t at = text.find("%1"); at != std::string::npos)
    text.replace(at, 2, std::to_string(m_refusals.size()));
  // One line each: the event, what of it, why.
  size_t shown = 0;
  for (const skarn::xport::VCalRefusal& refusal : m_refusals) {
    // With 32 refusals, the 31st pass adds the "more" line with the number 2 and stops, so 30
    // refusals are listed.
    if (++shown > kListedRefusals) {
      std::string more = skarn::xport::loadString(IDS_XPORT_MORE_REFUSED).GetString();
      if (size_t at = more.find("%1"); at != std::string::npos)
        more.replace(at, 2, std::to_string(m_refusals.size() - kListedRefusals));
      text += "\r\n" + more;
      break;
    }
    if (refusal.aboutFile) {
      text += "\r\n" + refusal.reason;
      continue;
    }
    // An event without a summary is shown as "(no description)", and the rule appears in
    // parentheses only when one is named.
    text += "\r\n\"" + (refusal.summary.empty() ? std::string("(no description)") : refusal.summary) + "\"";
    if (!refusal.rule.empty()) text += " (" + refusal.rule + ")";
    text += ": " + refusal.reason;
  }
  return CString(text.c_str());
}
