/*
 * Carries a date event's text, privacy flag, alarm settings, start and duration through the
 * clipboard. FromEvent captures them, holding start and duration as hhmm numbers and marking an
 * untimed event with a start of -1; ToEvent writes them back, placing the end on the target
 * event's own start day. ToBlock lays the numbers out as little-endian ints followed by the
 * NUL-terminated description and note, and FromBlock checks that layout before accepting it.
 * ToGlobal and FromGlobal wrap the block in movable global memory under a format registered once
 * by name.
 */
#include "agendo/data/CDateClipData.h"

#include <cstring>

#include "agendo/data/CDateEvent.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ipc/Atoms.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;
// 23:55 as minutes of the day, 1435.
constexpr int kLatestEnd = 23 * 60 + 55;

// Little-endian whatever the host order; 0x01020304 is stored as 04 03 02 01, and getInt restores
// -1 from FF FF FF FF.
void putInt(BYTE* at, int value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = BYTE(v >> (8 * i));
}

int getInt(const BYTE* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(at[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// hhmm form: 2359 passes, while 2400, 1260 and any negative value fail.
bool isClockValue(int hhmm) {
  return hhmm >= 0 && hhmm / 100 <= 23 && hhmm % 100 <= 59;
}

// Start plus duration in minutes of the day, held at 23:55 when it would pass the day's end.
int endMinutes(int startHour, int startMinute, int duration) {
  // The duration is hhmm; a start of 9:15 with 0130 gives 645 (10:45), and 22:30 with 0245 gives
  // 1515, which is held at 1435.
  const int total = (startHour + duration / 100) * 60 + startMinute + duration % 100;
  return total >= kMinutesPerDay ? kLatestEnd : total;
}

}  // namespace

UINT CDateClipData::RegisterFormat() {
  static UINT format = 0;
  // Zero means not yet registered, so a failed registration is tried again on the next call.
  if (format == 0) format = ::RegisterClipboardFormat("DATE_CLIP_FMT");
  return format;
}

void CDateClipData::FromEvent(CDateEvent* event) {
  m_strDescription = event->GetDescription();
  m_strNote = event->GetNote();
  m_bPrivate = event->IsPrivate();
  m_bAlarm = event->GetAlarmFlag();
  m_nAlarmUnit = event->GetAlarmUnit();
  m_nAlarmAdvance = event->GetAlarmAdvance();
  if (event->IsUntimed()) {
    m_nDuration = 0;
    m_nStart = -1;
    return;
  }
  const int startClock = event->GetStartHour() * 60 + event->GetStartMinute();
  // Clock difference; 23:00 to 01:00 gives 60 - 1380 = -1320, and adding a day makes it 120.
  int length = event->GetEndHour() * 60 + event->GetEndMinute() - startClock;
  // An event that ends on the next day lasts into it: its end clock is past midnight.
  if (length < 0) length += kMinutesPerDay;
  // An event shorter than a day lasts as long as it does, also when the clocks change during it.
  const __int64 elapsed = (event->m_timeEnd - event->m_timeStart) / 60;
  if (elapsed >= 0 && elapsed < kMinutesPerDay) length = int(elapsed);
  // Minutes to hhmm: 90 becomes 130.
  m_nDuration = (length / 60) * 100 + length % 60;
  m_nStart = event->GetStartHour() * 100 + event->GetStartMinute();
}

void CDateClipData::GetStartTime(int& hour, int& minute) const {
  if (m_nStart == -1) {
    hour = minute = -1;
    return;
  }
  hour = m_nStart / 100;
  minute = m_nStart % 100;
}

void CDateClipData::GetEndTime(int& hour, int& minute) const {
  if (m_nStart == -1) {
    hour = minute = -1;
    return;
  }
  const int end = endMinutes(m_nStart / 100, m_nStart % 100, m_nDuration);
  hour = end / 60;
  minute = end % 60;
}

void CDateClipData::ToEvent(CDateEvent* event) const {
  event->SetDescription(m_strDescription);
  event->SetNote(m_strNote);
  event->SetPrivate(m_bPrivate);
  event->SetAlarmFlag(m_bAlarm);
  event->SetAlarmUnit(m_nAlarmUnit);
  event->SetAlarmAdvance(m_nAlarmAdvance);
  // The target's own untimed flag decides this, not m_nStart; the end is set to the start and the
  // duration is ignored.
  if (event->IsUntimed()) {
    event->SetEndTime(event->GetStartTime(), FALSE);
    return;
  }
  // The end is built on the start's calendar day, so pasting 0200 onto a 23:00 event ends at 23:55
  // on that day.
  const int end = endMinutes(event->GetStartHour(), event->GetStartMinute(), m_nDuration);
  const CTimeTz start(event->m_timeStart);
  const CTimeTz endTime(start.GetYear(), start.GetMonth(), start.GetDay(), end / 60, end % 60, 0);
  event->SetEndTime(endTime.GetTime(), FALSE);
}

std::vector<BYTE> CDateClipData::ToBlock() const {
  const SIZE_T descLength = SIZE_T(m_strDescription.GetLength());
  const SIZE_T noteLength = SIZE_T(m_strNote.GetLength());
  // Zero-filled, so bytes 0 to 7 and the NUL after each string need no writes.
  std::vector<BYTE> block(descLength + noteLength + 34, 0);
  putInt(&block[8], m_nDuration);
  putInt(&block[12], m_nStart);
  putInt(&block[16], m_nAlarmUnit);
  putInt(&block[20], m_nAlarmAdvance);
  putInt(&block[24], m_bPrivate);
  putInt(&block[28], m_bAlarm);
  std::memcpy(&block[kHeaderSize], m_strDescription.GetString(), descLength);
  // The +1 leaves the zero byte after the description as its terminator.
  std::memcpy(&block[kHeaderSize + descLength + 1], m_strNote.GetString(), noteLength);
  return block;
}

BOOL CDateClipData::FromBlock(const BYTE* block, SIZE_T size) {
  if (!block || size < 34) return FALSE;
  const auto* text = reinterpret_cast<const char*>(block + kHeaderSize);
  const SIZE_T room = size - kHeaderSize;
  const void* descEnd = std::memchr(text, 0, room);
  if (!descEnd) return FALSE;
  const SIZE_T descLength = SIZE_T(static_cast<const char*>(descEnd) - text);
  const char* note = text + descLength + 1;
  const SIZE_T noteRoom = room - descLength - 1;
  // With no bytes left after the description there can be no terminated note, and the block is
  // refused.
  const void* noteEnd = noteRoom ? std::memchr(note, 0, noteRoom) : nullptr;
  if (!noteEnd) return FALSE;
  const SIZE_T noteLength = SIZE_T(static_cast<const char*>(noteEnd) - note);
  // The size must match exactly; "Lunch" with an empty note must be 39 bytes, with nothing
  // trailing.
  if (descLength + noteLength + 34 != size) return FALSE;
  const int duration = getInt(block + 8);
  const int start = getInt(block + 12);
  // Every check comes before any member is assigned, so a refused block leaves the object
  // unchanged.
  if (start != -1 && !isClockValue(start)) return FALSE;
  if (!isClockValue(duration)) return FALSE;
  // An untimed block must still carry a valid duration, but it is stored as 0.
  m_nDuration = start == -1 ? 0 : duration;
  m_nStart = start;
  m_nAlarmUnit = getInt(block + 16);
  m_nAlarmAdvance = getInt(block + 20);
  m_bPrivate = getInt(block + 24);
  m_bAlarm = getInt(block + 28);
  m_strDescription = CString(text, int(descLength));
  m_strNote = CString(note, int(noteLength));
  return TRUE;
}

HGLOBAL CDateClipData::ToGlobal() const {
  const std::vector<BYTE> block = ToBlock();
  // On a failed lock the memory is freed and null returned; on success the caller owns the handle.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size());
  if (!memory) return nullptr;
  void* data = ::GlobalLock(memory);
  if (!data) {
    ::GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(data, block.data(), block.size());
  ::GlobalUnlock(memory);
  return memory;
}

BOOL CDateClipData::FromGlobal(HGLOBAL memory) {
  if (!memory) return FALSE;
  const SIZE_T size = ::GlobalSize(memory);
  const void* data = ::GlobalLock(memory);
  if (!data) return FALSE;
  // The lock is held only while the block is parsed.
  const BOOL ok = FromBlock(static_cast<const BYTE*>(data), size);
  ::GlobalUnlock(memory);
  return ok;
}
