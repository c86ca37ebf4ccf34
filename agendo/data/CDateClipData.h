// The Date Book's clipboard block "DATE_CLIP_FMT": one event's texts, flags, alarm settings, its
// time of day and its duration, without its date, so that a paste places the event on the day
// pasted into. The block carries everything by value (see agendo/README.md for the layout); a
// block is read only after its size and its two text terminators are checked.
#pragma once
#include <vector>

#include "platform/base/Base.h"

class CDateEvent;

class CDateClipData {
 public:
  static constexpr SIZE_T kHeaderSize = 32;

  // Registers "DATE_CLIP_FMT" on first use and keeps its id for the process.
  static UINT RegisterFormat();

  // Fills the values from an event.
  void FromEvent(CDateEvent* event);
  // Writes the values into a new event whose start the caller has set (untimed when the block's
  // start is -1).
  void ToEvent(CDateEvent* event) const;
  // The block's start; -1 and -1 for an untimed event.
  void GetStartTime(int& hour, int& minute) const;
  // Start plus duration, never past 23:55 of the same day; -1 and -1 for an untimed event.
  void GetEndTime(int& hour, int& minute) const;

  // The block's bytes: length(description) + length(note) + 34.
  std::vector<BYTE> ToBlock() const;
  // Reads a block; FALSE (and the values unchanged) for a block that is short, cut, longer than
  // its texts, or whose times are no clock times.
  BOOL FromBlock(const BYTE* block, SIZE_T size);
  // The same through movable global memory (GMEM_MOVEABLE | GMEM_ZEROINIT), as the clipboard
  // holds it; null or FALSE on failure.
  HGLOBAL ToGlobal() const;
  BOOL FromGlobal(HGLOBAL memory);

  CString m_strDescription;
  CString m_strNote;
  int m_nDuration = 0;  // hours x 100 + minutes; 0 for an untimed event
  int m_nStart = -1;    // hours x 100 + minutes; -1 for an untimed event
  int m_nAlarmUnit = 0;
  int m_nAlarmAdvance = 0;
  int m_bPrivate = 0;
  int m_bAlarm = 0;
};
