/*
 * Tests the nibs number layer and the command-mark layer over memory byte layers. Each nibble
 * carries 3 bits of a number, low group first, and bit 3 set means more nibbles follow. A data
 * number travels as its value plus 1; a command is the escape number 0 followed by the command's
 * number. WriteNumbers stacks commands on nibs on a memory sink, and ReadNumbers reads back
 * through the same stack. The tests pin exact bytes, round trips of values in their shortest form,
 * whole-number writing against byte-by-byte writing, and the handling of cut or refused bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "serial/CCommandMarkLayer.h"
#include "serial/CNumberLayerNibs.h"
#include "serial/MemoryByteLayer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One number of the command layer: data bytes, or a command byte.
struct Number {
  bool command;
  Bytes bytes;
};

// Commands go in as their single byte; data goes in byte by byte, with last set on the final byte.
Bytes WriteNumbers(const std::vector<Number>& numbers) {
  skarn::MemoryByteLayerWrite sink;
  CNumberLayerWriteNibs nibs(&sink);
  CCommandMarkLayerWrite commands(&nibs);
  for (const Number& number : numbers) {
    if (number.command) {
      EXPECT_TRUE(commands.PutNextCommandByte(number.bytes[0], true));
      continue;
    }
    for (size_t i = 0; i < number.bytes.size(); ++i)
      EXPECT_TRUE(commands.PutNextByte(number.bytes[i], i + 1 == number.bytes.size()));
  }
  EXPECT_TRUE(commands.Flush());
  return sink.Bytes();
}

// A number is collected until its last byte; a number that gives no bytes before the end is not
// kept.
std::vector<Number> ReadNumbers(const Bytes& bytes) {
  skarn::MemoryByteLayerRead source(bytes.data(), bytes.size());
  CNumberLayerReadNibs nibs(&source);
  CCommandMarkLayerRead commands(&nibs);
  std::vector<Number> numbers;
  while (commands.HasMoreBytesCL()) {
    Number number{commands.IsCommand(), {}};
    bool last = false;
    while (!last && commands.HasMoreBytesCL()) number.bytes.push_back(commands.GetNextByteCL(last));
    if (!number.bytes.empty()) numbers.push_back(number);
  }
  return numbers;
}

TEST(StreamLayersTest, GoldenBytes) {
  struct Case {
    const char* what;
    std::vector<Number> numbers;
    Bytes expected;
  };
  // Worked through the first case: the escape 0 and command 0 fill byte 0x00. 300 + 1 = 301 is 101
  // 101 100 in 3-bit groups, low first, so the nibbles are D, D, 4. Then the escape 0 shares a
  // byte with that 4 (0x04). Command 1 is a lone nibble, completed as 1|8 with a high 0, giving
  // 0x09.
  const Case cases[] = {
      {"mark begin, 300, mark end",
       {{true, {0}}, {false, {0x2C, 0x01, 0x00, 0x00}}, {true, {1}}},
       {0x00, 0xDD, 0x04, 0x09}},
      {"abc as one data number", {{false, {0x61, 0x62, 0x63}}}, {0xCA, 0x99, 0xEE, 0x38}},
      {"zero bytes: value 0 -> one nibble (then completed)", {{false, {0, 0, 0}}}, {0x09}},
      {"empty stream", {}, {}},
      {"two marks: one byte each", {{true, {0}}, {true, {1}}}, {0x00, 0x10}},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteNumbers(c.numbers), c.expected) << c.what;
}

TEST(StreamLayersTest, OddNibbleCountEndsWithCompletedByte) {
  // One data number of value 7 + 1 = 8: two nibbles (0|8, 1); even, no completion byte.
  EXPECT_EQ(WriteNumbers({{false, {7}}}), (Bytes{0x18}));
  // Value 0 + 1: one nibble, completed with bit 3 and a zero high nibble.
  Bytes odd = WriteNumbers({{false, {0}}});
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0] & 0xF0, 0);
  EXPECT_EQ(odd[0] & 0x08, 0x08);
}

TEST(StreamLayersTest, ValuesComeBackAsTheirShortestForm) {
  struct Case {
    Bytes written;
    Bytes read;
  };
  // Read sizes follow the bit width of value + 1: 0xFF + 1 = 256 needs 9 bits, so two bytes 00 01,
  // less 1 gives FF 00. 300 + 1 = 301 also fits two bytes, so the high zeros of 2C 01 00 00 are
  // gone.
  const Case cases[] = {
      {{0x00, 0x00}, {0x00}},
      {{}, {0x00}},
      {{0xFF}, {0xFF, 0x00}},
      {{0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
      {{0x2C, 0x01, 0x00, 0x00}, {0x2C, 0x01}},
      {{0x00, 0x01}, {0x00, 0x01}},
  };
  for (const Case& c : cases) {
    std::vector<Number> numbers;
    if (c.written.empty()) {
      // An empty run travels as the data byte 0.
      numbers.push_back({false, {0}});
    } else {
      numbers.push_back({false, c.written});
    }
    std::vector<Number> back = ReadNumbers(WriteNumbers(numbers));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FALSE(back[0].command);
    EXPECT_EQ(back[0].bytes, c.read);
  }
}

// Strips high zero bytes (keeping at least one): the value a number carries.
Bytes Value(Bytes bytes) {
  while (bytes.size() > 1 && bytes.back() == 0) bytes.pop_back();
  if (bytes.empty()) bytes.push_back(0);
  return bytes;
}

TEST(StreamLayersTest, RandomNumberSequencesRoundTrip) {
  std::mt19937 random(20261214);
  for (int round = 0; round < 300; ++round) {
    std::vector<Number> numbers;
    int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      if (random() % 4 == 0) {
        numbers.push_back({true, {static_cast<unsigned char>(random() % 2)}});
        continue;
      }
      Bytes bytes(1 + random() % 9);
      // About a third of the bytes are 0, so high zero bytes and zero runs both occur.
      for (auto& b : bytes) b = static_cast<unsigned char>(random() % 3 == 0 ? 0 : random());
      numbers.push_back({false, bytes});
    }
    std::vector<Number> back = ReadNumbers(WriteNumbers(numbers));
    ASSERT_EQ(back.size(), numbers.size()) << "round " << round;
    for (size_t i = 0; i < numbers.size(); ++i) {
      EXPECT_EQ(back[i].command, numbers[i].command);
      // Adding 1 may carry into one more byte 0 on top; values are what survives.
      EXPECT_EQ(Value(back[i].bytes), Value(numbers[i].bytes)) << "round " << round << " #" << i;
    }
  }
}

// Whole numbers at once (PutDataNumber, the command path) against the layers byte by byte: the
// same bytes, across carries (FF runs), zero runs, odd nibble counts and long numbers.
TEST(StreamLayersTest, WholeNumbersWriteTheBytesOfByteByByteWriting) {
  // Data lengths run from 0 to 20 bytes. Each number is all FF (carries through every byte), about
  // half zeros, or random.
  std::mt19937 random(1412);
  for (int round = 0; round < 300; ++round) {
    std::vector<Number> numbers;
    const int count = static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) {
      if (random() % 4 == 0) {
        numbers.push_back({true, {static_cast<unsigned char>(random() % 2)}});
        continue;
      }
      Bytes bytes(random() % 21);
      const unsigned kind = random() % 3;
      for (auto& b : bytes)
        b = static_cast<unsigned char>(kind == 0 ? 0xFF : kind == 1 && random() % 2 ? 0 : random());
      numbers.push_back({false, bytes});
    }
    skarn::MemoryByteLayerWrite slowSink, fastSink;
    CNumberLayerWriteNibs slowNibs(&slowSink), fastNibs(&fastSink);
    CCommandMarkLayerWrite slow(&slowNibs), fast(&fastNibs);
    for (const Number& number : numbers) {
      if (number.command) {
        // On the slow side a command is written to nibs directly as the escape 0 and then the
        // command, the bytes the command layer must match.
        ASSERT_TRUE(slowNibs.PutNextByte(0, true) && slowNibs.PutNextByte(number.bytes[0], true));
        ASSERT_TRUE(fast.PutNextCommandByte(number.bytes[0], true));
        continue;
      }
      // An empty number is written byte by byte as the single byte 0, while PutDataNumber gets it
      // empty: both must give the same bytes.
      const Bytes value = number.bytes.empty() ? Bytes{0} : number.bytes;
      for (size_t i = 0; i < value.size(); ++i)
        ASSERT_TRUE(slow.PutNextByte(value[i], i + 1 == value.size()));
      // A copy goes to PutDataNumber, since it takes the bytes by non-const reference.
      Bytes scratch = number.bytes;
      ASSERT_TRUE(fast.PutDataNumber(scratch));
    }
    ASSERT_TRUE(slow.Flush() && fast.Flush());
    EXPECT_EQ(fastSink.Bytes(), slowSink.Bytes()) << "round " << round;
  }
}

TEST(StreamLayersTest, UnusualCommandsAreReadAsNumbers) {
  // The escape followed by command 5, then the escape and a two-byte command number.
  skarn::MemoryByteLayerWrite sink;
  CNumberLayerWriteNibs nibs(&sink);
  // Command 5 and the two-byte command 0x1234 are neither mark begin nor mark end, yet the command
  // layer still reports them as commands with their bytes.
  ASSERT_TRUE(nibs.PutNextByte(0, true));
  ASSERT_TRUE(nibs.PutNextByte(5, true));
  ASSERT_TRUE(nibs.PutNextByte(0, true));
  ASSERT_TRUE(nibs.PutNextByte(0x34, false));
  ASSERT_TRUE(nibs.PutNextByte(0x12, true));
  ASSERT_TRUE(nibs.Flush());
  std::vector<Number> back = ReadNumbers(sink.Bytes());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0].command);
  EXPECT_EQ(back[0].bytes, (Bytes{5}));
  EXPECT_TRUE(back[1].command);
  EXPECT_EQ(back[1].bytes, (Bytes{0x34, 0x12}));
}

TEST(StreamLayersTest, NumberCutByTheEndKeepsOnlyWholeBytes) {
  // 301 + more-follows nibbles: D D then a cut; 6 bits are not a whole byte.
  Bytes cut{0xDD};
  skarn::MemoryByteLayerRead source(cut.data(), cut.size());
  CNumberLayerReadNibs nibs(&source);
  EXPECT_FALSE(nibs.HasMoreBytesNL());
}

TEST(StreamLayersTest, RefusedByteStopsEveryLayer) {
  // The sink takes one byte, just enough for the escape and command nibbles. FF FF + 1 needs more,
  // so the data write is refused, and Flush answers false too.
  skarn::MemoryByteLayerWrite sink(1);
  CNumberLayerWriteNibs nibs(&sink);
  CCommandMarkLayerWrite commands(&nibs);
  EXPECT_TRUE(commands.PutNextCommandByte(0, true));  // one byte, accepted
  EXPECT_FALSE(commands.PutNextByte(0xFF, false) && commands.PutNextByte(0xFF, true));
  EXPECT_FALSE(commands.Flush());
}

}  // namespace
