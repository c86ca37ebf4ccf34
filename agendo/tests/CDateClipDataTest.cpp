/*
 * Checks the Date Book's clipboard record, which stores one event as clock times and texts in a
 * byte block. `FromEvent` and `ToEvent` convert between an event and the fields. `ToBlock` and
 * `FromBlock` convert between the fields and the bytes, and `ToGlobal` and `FromGlobal` wrap the
 * block in global memory. Start times and durations are written as hours×100 + minutes: 950 is
 * 09:50 and 130 is one hour thirty. An untimed event has a start of -1.
 */
#include <gtest/gtest.h>

#include "agendo/data/CDateClipData.h"
#include "agendo/tests/AgendoFakes.h"
#include "platform/base/GlobalMemory.h"

using namespace agendo_test;

namespace {

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

// This builds an expected byte vector from literal values, each narrowed to a byte.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  return std::vector<BYTE>(values.begin(), values.end());
}

class CDateClipDataTest : public AgendoTest {
 protected:
  std::unique_ptr<CDateEvent> Event(__int64 start, __int64 end, BOOL untimed = FALSE) {
    // Timed events get an empty zone and untimed ones get GMT. Every event also gets the same
    // note, private flag and alarm of 5, so each block in the first test shares its tail.
    CDateRecord* r = AddRecord("Call", start, end, untimed, untimed ? "GMT" : "");
    r->SetNote("x");
    r->SetBool(eDatePrivate, TRUE, 0);
    r->SetBool(eDateAlarm, TRUE, 0);
    r->SetField(eDateAlarmAdvance, 5, 0);
    r->SetField(eDateAlarmUnit, 0, 0);
    return EventFor(r, start);
  }
};

TEST_F(CDateClipDataTest, BlocksHoldTheEventsClockTimesAndTextsByteForByte) {
  struct Case {
    const char* name;
    __int64 start, end;
    BOOL untimed;
    // Bytes 8–11 hold the duration and bytes 12–15 the start, little-endian. For example 0x03B6 is
    // 950, that is 09:50, and the 20-minute gap is stored as 20.
    std::vector<BYTE> header;  // bytes 8..15: duration, start
  } cases[] = {
      {"09:50 to 10:10", Est(2026, 2, 10, 9, 50), Est(2026, 2, 10, 10, 10), FALSE,
       Bytes({20, 0, 0, 0, 0xB6, 0x03, 0, 0})},
      {"untimed", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
      // 22:00 to 01:00 the next day lasts three hours; it never gets a negative duration.
      {"overnight", Est(2026, 2, 10, 22), Est(2026, 2, 11, 1), FALSE,
       Bytes({0x2C, 0x01, 0, 0, 0x98, 0x08, 0, 0})},
      // From the first 01:30 of the night the clocks go back to the second 01:00: 30 minutes.
      {"clocks back", Gmt(2027, 11, 7, 5, 30), Gmt(2027, 11, 7, 6), FALSE,
       Bytes({30, 0, 0, 0, 130, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDateClipData data;
    data.FromEvent(Event(c.start, c.end, c.untimed).get());
    std::vector<BYTE> expected = Bytes({0, 0, 0, 0, 0, 0, 0, 0});
    expected.insert(expected.end(), c.header.begin(), c.header.end());
    // The texts begin at offset 32, each ending in a zero byte, after the same four words that
    // hold the note, private flag and alarm fields.
    const std::vector<BYTE> tail =
        Bytes({0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'C', 'a', 'l', 'l', 0, 'x', 0});
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(data.ToBlock(), expected);
  }
  CDateClipData empty;
  // An empty object writes the 32-byte header plus two terminators for its empty texts.
  EXPECT_EQ(empty.ToBlock().size(), 34u);
}

TEST_F(CDateClipDataTest, ShortCutOversizedAndNonsenseBlocksAreRefused) {
  CDateClipData source;
  source.m_strDescription = "Call";
  source.m_strNote = "x";
  source.m_nStart = 950;
  source.m_nDuration = 20;
  const std::vector<BYTE> good = source.ToBlock();
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
  } cases[] = {
      {"short", [](std::vector<BYTE>& b) { b.resize(20); }},
      {"header only", [](std::vector<BYTE>& b) { b.resize(32); }},
      {"note cut off", [](std::vector<BYTE>& b) { b.pop_back(); }},
      {"no terminators", [](std::vector<BYTE>& b) { std::fill(b.begin() + 32, b.end(), 'A'); }},
      {"oversized", [](std::vector<BYTE>& b) { b.resize(b.size() + 16, 0); }},
      {"start past 23:59",
       [](std::vector<BYTE>& b) {
         // 0x0960 is 2400, one past the last valid clock time of 2359.
         b[12] = 0x60;
         b[13] = 0x09;
       }},  // 2400
      {"negative duration",
       [](std::vector<BYTE>& b) {
         // F4 FF FF FF read little-endian is -12.
         b[8] = 0xF4;
         b[9] = b[10] = b[11] = 0xFF;
       }},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> block = good;
    c.damage(block);
    CDateClipData read;
    // A refused block must leave the object's fields as they were, so the check looks for this
    // marker after each failure.
    read.m_strDescription = "unchanged";
    EXPECT_FALSE(read.FromBlock(block.data(), block.size())) << c.name;
    EXPECT_EQ(read.m_strDescription, "unchanged") << c.name;
  }
  CDateClipData read;
  ASSERT_TRUE(read.FromBlock(good.data(), good.size()));
  EXPECT_EQ(read.m_strDescription, "Call");
  EXPECT_EQ(read.m_strNote, "x");
  EXPECT_EQ(read.m_nStart, 950);
}

TEST_F(CDateClipDataTest, EndTimesNeverPassTheEndOfTheDay) {
  struct Case {
    int start, duration;
    int hour, minute;
  } cases[] = {{950, 20, 10, 10},   {2200, 130, 23, 30},
               {2100, 500, 23, 55}, {2250, 120, 23, 55},  // 22:50 + 1:20 would be 00:10 the next day
               {2230, 125, 23, 55}, {-1, 0, -1, -1}};
  for (const Case& c : cases) {
    CDateClipData data;
    data.m_nStart = c.start;
    data.m_nDuration = c.duration;
    int hour = 0, minute = 0;
    data.GetEndTime(hour, minute);
    EXPECT_EQ(hour * 100 + minute, c.hour * 100 + c.minute) << c.start << "+" << c.duration;
  }
}

TEST_F(CDateClipDataTest, PastingPlacesTheEventOnTheTargetDay) {
  struct Case {
    int start, duration;
    __int64 target, expectedEnd;
  } cases[] = {{2200, 130, Est(2026, 2, 20, 22), Est(2026, 2, 20, 23, 30)},
               {2100, 500, Est(2026, 2, 20, 21), Est(2026, 2, 20, 23, 55)},
               {2250, 120, Est(2026, 2, 20, 22, 50), Est(2026, 2, 20, 23, 55)}};
  for (const Case& c : cases) {
    CDateClipData data;
    data.m_strDescription = "Pasted";
    data.m_nStart = c.start;
    data.m_nDuration = c.duration;
    CDateEvent event(0, &m_table, nullptr, FALSE);
    // The event's start gives the target day and time. `ToEvent` sets the end from the stored
    // duration with the same 23:55 cap.
    event.m_timeStart = event.m_timeEnd = c.target;
    data.ToEvent(&event);
    EXPECT_EQ(event.GetRecord()->GetEndTime(), c.expectedEnd) << c.start;
    EXPECT_EQ(event.GetDescription(), "Pasted");
  }
  CDateClipData untimed;
  untimed.m_nStart = -1;
  untimed.m_strNote = "all day";
  CDateEvent day(0, &m_table, nullptr, FALSE);
  // Pasting an untimed block keeps the record untimed, with its end at the day's GMT midnight.
  day.SetUntimed(TRUE);
  day.m_timeStart = day.m_timeEnd = Gmt(2026, 2, 20);
  untimed.ToEvent(&day);
  EXPECT_TRUE(day.GetRecord()->IsUntimed());
  EXPECT_EQ(day.GetRecord()->GetEndTime(), Gmt(2026, 2, 20));
  EXPECT_EQ(day.GetNote(), "all day");
}

TEST_F(CDateClipDataTest, TheFormatIsRegisteredOnceAndBlocksTravelThroughGlobalMemory) {
  const UINT format = CDateClipData::RegisterFormat();
  EXPECT_NE(format, 0u);
  // A second registration returns the same format id.
  EXPECT_EQ(CDateClipData::RegisterFormat(), format);

  CDateClipData source;
  source.m_strDescription = "Review";
  source.m_nStart = 1415;
  source.m_nDuration = 45;
  source.m_bAlarm = 1;
  HGLOBAL memory = source.ToGlobal();
  ASSERT_NE(memory, nullptr);
  // The global memory holds 6 bytes in front of the 34-byte block for these two short texts.
  EXPECT_EQ(::GlobalSize(memory), SIZE_T(6 + 34));
  CDateClipData read;
  EXPECT_TRUE(read.FromGlobal(memory));
  EXPECT_EQ(read.ToBlock(), source.ToBlock());
  ::GlobalFree(memory);
  // A null handle is refused.
  EXPECT_FALSE(read.FromGlobal(nullptr));
}

}  // namespace
