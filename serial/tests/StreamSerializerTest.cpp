#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "serial/CCommandMarkLayer.h"
#include "serial/CNumberLayerNibs.h"
#include "serial/CStreamSerializer.h"
#include "serial/CStreamUnserializer.h"
#include "serial/MemoryByteLayer.h"
#include "testing/EventRecorder.h"
#include "testing/MemorySerializer.h"

namespace {

using Bytes = std::vector<unsigned char>;
using skarn::testing::EventRecorder;
using skarn::testing::MemorySerializer;

std::string Replay(const Bytes& bytes, const std::string& refuse = "", bool* result = nullptr) {
  SmartPtr<EventRecorder> recorder(new EventRecorder);
  recorder->refuse = refuse;
  SmartPtr<CStreamUnserializer> reader(new CStreamUnserializer(recorder.get()));
  skarn::MemoryByteLayerRead source(bytes.data(), bytes.size());
  bool ok = reader->Unserialize(&source);
  if (result) *result = ok;
  return recorder->log;
}

TEST(StreamSerializerTest, WorkedExampleBytesAndReplay) {
  SmartPtr<MemorySerializer> writer(new MemorySerializer);
  EXPECT_TRUE(writer->OnBegin());
  EXPECT_TRUE(writer->OnMarkBegin());
  EXPECT_TRUE(writer->OnPrimitiveBegin());
  for (unsigned char b : {0x2C, 0x01, 0x00, 0x00}) EXPECT_TRUE(writer->OnPrimitiveNextByte(b));
  EXPECT_TRUE(writer->OnPrimitiveEnd());
  EXPECT_TRUE(writer->OnMarkEnd());
  EXPECT_TRUE(writer->OnEnd());
  EXPECT_EQ(writer->Written(), (Bytes{0x00, 0xDD, 0x04, 0x09}));
  bool ok = false;
  EXPECT_EQ(Replay(writer->Written(), "", &ok), "B{P(2c01)}E");
  EXPECT_TRUE(ok);
}

TEST(StreamSerializerTest, ReplayCases) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string refuse;
    std::string events;
    bool result;
  };
  const Case cases[] = {
      {"empty file", {}, "", "BE", true},
      {"empty primitive reads as one byte 0", {0x09}, "", "BP(00)E", true},
      {"cut inside a primitive", {0xCA, 0x99, 0xEE}, "", "BP(6162E", true},
      {"cut before a whole byte", {0x00, 0xDD}, "", "B{E", true},
      {"command 5 is dropped", {0x50, 0x08}, "", "BE", true},
      {"target refuses OnBegin", {0x00, 0xDD, 0x04, 0x09}, "B", "BC", false},
      {"target refuses a mark", {0x00, 0xDD, 0x04, 0x09}, "{", "B{C", false},
      {"target refuses OnEnd", {}, "E", "BE", false},
  };
  for (const Case& c : cases) {
    bool ok = !c.result;
    EXPECT_EQ(Replay(c.bytes, c.refuse, &ok), c.events) << c.what;
    EXPECT_EQ(ok, c.result) << c.what;
  }
}

TEST(StreamSerializerTest, BeginAndEndOnlyIsEmpty) {
  SmartPtr<MemorySerializer> writer(new MemorySerializer);
  EXPECT_TRUE(writer->OnBegin());
  EXPECT_TRUE(writer->OnEnd());
  EXPECT_TRUE(writer->Written().empty());
}

TEST(StreamSerializerTest, SecondPrimitiveBeginWithoutEndFailsAndDropsHeldByte) {
  SmartPtr<MemorySerializer> writer(new MemorySerializer);
  EXPECT_TRUE(writer->OnPrimitiveBegin());
  EXPECT_TRUE(writer->OnPrimitiveNextByte(0x41));
  EXPECT_FALSE(writer->OnPrimitiveBegin());
  EXPECT_TRUE(writer->OnPrimitiveNextByte(0x42));
  EXPECT_TRUE(writer->OnPrimitiveEnd());
  EXPECT_TRUE(writer->OnEnd());
  // The completed last nibble adds one zero group: the value 42 comes back as 42 00.
  EXPECT_EQ(Replay(writer->Written()), "BP(4200)E");
}

TEST(StreamSerializerTest, RefusingByteLayerFailsTheEvent) {
  SmartPtr<MemorySerializer> writer(new MemorySerializer(0));
  EXPECT_TRUE(writer->OnBegin());
  EXPECT_FALSE(writer->OnMarkBegin());  // escape and command fill the first byte: refused
  EXPECT_FALSE(writer->OnEnd());
}

// The replay as the layers define it, number layer under command layer, one byte at a time.
bool ReplayThroughTheLayers(const Bytes& bytes, ISerial& target) {
  skarn::MemoryByteLayerRead source(bytes.data(), bytes.size());
  CNumberLayerReadNibs numbers(&source);
  CCommandMarkLayerRead reader(&numbers);
  auto cancel = [&] {
    target.OnCancel();
    return false;
  };
  if (!target.OnBegin()) return cancel();
  for (;;) {
    if (!reader.HasMoreBytesCL()) return target.OnEnd();
    bool last = false;
    if (reader.IsCommand()) {
      if (!reader.HasMoreBytesCL()) continue;
      const unsigned char command = reader.GetNextByteCL(last);
      if (last) {
        bool ok = true;
        if (command == 0) ok = target.OnMarkBegin();
        if (command == 1) ok = target.OnMarkEnd();
        if (!ok) return cancel();
      } else {
        while (!last && reader.HasMoreBytesCL()) reader.GetNextByteCL(last);
      }
      continue;
    }
    if (!target.OnPrimitiveBegin()) return cancel();
    while (!last && reader.HasMoreBytesCL())
      if (!target.OnPrimitiveNextByte(reader.GetNextByteCL(last))) return cancel();
    if (last && !target.OnPrimitiveEnd()) return cancel();
  }
}

// The replay reads whole numbers at once: event for event what the layers give, for any bytes
// (escapes, odd commands, numbers cut by the end, zero runs) and with refused events.
TEST(StreamSerializerTest, ReplayGivesTheEventsOfTheLayers) {
  std::mt19937 random(1214);
  const char* const refusals[] = {"", "B", "{", "}", "P(", ")", "ff", "00", "E"};
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes(random() % 48);
    for (auto& b : bytes) {
      // Mostly small nibbles, so that zeros, escapes and commands are common.
      const unsigned lo = random() % 3 ? random() % 3 : random() % 16;
      const unsigned hi = random() % 3 ? random() % 3 : random() % 16;
      b = static_cast<unsigned char>(lo | hi << 4);
    }
    const char* refuse = refusals[round % std::size(refusals)];
    SmartPtr<skarn::testing::EventRecorder> expected(new skarn::testing::EventRecorder);
    SmartPtr<skarn::testing::EventRecorder> got(new skarn::testing::EventRecorder);
    expected->refuse = got->refuse = refuse;
    const bool expectedResult = ReplayThroughTheLayers(bytes, *expected);
    SmartPtr<CStreamUnserializer> reader(new CStreamUnserializer(got.get()));
    skarn::MemoryByteLayerRead source(bytes.data(), bytes.size());
    EXPECT_EQ(reader->Unserialize(&source), expectedResult) << "round " << round;
    EXPECT_EQ(got->log, expected->log) << "round " << round << " refusing " << refuse;
  }
}

}  // namespace

namespace {

// Long numbers: most nibbles carry on, so numbers run over many bytes and end on either nibble.
TEST(StreamSerializerTest, ReplayOfLongNumbersGivesTheEventsOfTheLayers) {
  std::mt19937 random(3305);
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes(random() % 96);
    const unsigned stop = 2 + random() % 12;  // one nibble in `stop` ends a number
    for (auto& b : bytes) {
      const unsigned lo = random() % 8 | (random() % stop ? 8u : 0u);
      const unsigned hi = random() % 8 | (random() % stop ? 8u : 0u);
      b = static_cast<unsigned char>(lo | hi << 4);
    }
    SmartPtr<skarn::testing::EventRecorder> expected(new skarn::testing::EventRecorder);
    SmartPtr<skarn::testing::EventRecorder> got(new skarn::testing::EventRecorder);
    const bool expectedResult = ReplayThroughTheLayers(bytes, *expected);
    SmartPtr<CStreamUnserializer> reader(new CStreamUnserializer(got.get()));
    skarn::MemoryByteLayerRead source(bytes.data(), bytes.size());
    EXPECT_EQ(reader->Unserialize(&source), expectedResult) << "round " << round;
    EXPECT_EQ(got->log, expected->log) << "round " << round;
  }
}

}  // namespace

namespace {

// Whole primitives (OnPrimitive) and primitives given a byte per event, with marks between them,
// against the layers fed one byte at a time: the same bytes and the same answers, for short and
// long numbers, FF runs (which carry), zero runs, empty primitives, and sinks that refuse bytes
// past a limit.
TEST(StreamSerializerTest, PrimitivesWriteTheBytesOfTheLayersByteByByte) {
  std::mt19937 random(2233);
  for (int round = 0; round < 600; ++round) {
    const size_t limit = round % 3 == 0 ? random() % 64 : SIZE_MAX;
    SmartPtr<MemorySerializer> whole(new MemorySerializer(limit));
    SmartPtr<MemorySerializer> perByte(new MemorySerializer(limit));
    skarn::MemoryByteLayerWrite sink(limit);
    CNumberLayerWriteNibs nibs(&sink);
    CCommandMarkLayerWrite layers(&nibs);
    const int events = static_cast<int>(random() % 24);
    for (int e = 0; e < events; ++e) {
      const unsigned kind = random() % 5;
      if (kind < 2) {
        const bool expected = nibs.PutNextByte(0, true) && nibs.PutNextByte(static_cast<byte>(kind), true);
        ASSERT_EQ(kind == 0 ? whole->OnMarkBegin() : whole->OnMarkEnd(), expected) << "round " << round;
        ASSERT_EQ(kind == 0 ? perByte->OnMarkBegin() : perByte->OnMarkEnd(), expected) << "round " << round;
        continue;
      }
      Bytes value(random() % 3 ? random() % 9 : random() % 21);
      const unsigned fill = random() % 3;
      for (auto& b : value)
        b = static_cast<unsigned char>(fill == 0 ? 0xFF : fill == 1 && random() % 2 ? 0 : random());
      const Bytes number = value.empty() ? Bytes{0} : value;  // an empty primitive is the byte 0
      bool expected = true;
      for (size_t i = 0; i < number.size(); ++i)
        expected = layers.PutNextByte(number[i], i + 1 == number.size()) && expected;
      bool got = perByte->OnPrimitiveBegin();
      for (unsigned char b : value) got = perByte->OnPrimitiveNextByte(b) && got;
      got = perByte->OnPrimitiveEnd() && got;
      ASSERT_EQ(got, expected) << "round " << round;
      ASSERT_EQ(whole->OnPrimitive(value.data(), value.size()), expected) << "round " << round;
      ASSERT_EQ(whole->Written(), sink.Bytes()) << "round " << round << " event " << e;
      ASSERT_EQ(perByte->Written(), sink.Bytes()) << "round " << round << " event " << e;
    }
    const bool expected = layers.Flush();
    EXPECT_EQ(whole->OnEnd(), expected) << "round " << round;
    EXPECT_EQ(perByte->OnEnd(), expected) << "round " << round;
    EXPECT_EQ(whole->Written(), sink.Bytes()) << "round " << round;
    EXPECT_EQ(perByte->Written(), sink.Bytes()) << "round " << round;
  }
}

// Long primitives of zero runs (up to a few hundred bytes, the longest with nothing after them)
// and other bytes, handed over in runs of every length and single bytes: the bytes of the layers
// fed one byte at a time, and of the whole primitive.
TEST(StreamSerializerTest, ZeroRunsInRunsWriteTheBytesOfTheLayers) {
  std::mt19937 random(4451);
  for (int round = 0; round < 300; ++round) {
    SmartPtr<MemorySerializer> runs(new MemorySerializer);
    SmartPtr<MemorySerializer> whole(new MemorySerializer);
    skarn::MemoryByteLayerWrite sink;
    CNumberLayerWriteNibs nibs(&sink);
    CCommandMarkLayerWrite layers(&nibs);
    for (int e = 0; e < 4; ++e) {
      Bytes value;
      const int segments = static_cast<int>(random() % 5);
      for (int k = 0; k < segments; ++k) {
        value.insert(value.end(), random() % 3 ? random() % 700 : random() % 4, 0);
        if (k + 1 < segments || random() % 2)
          value.push_back(static_cast<unsigned char>(random() % 2 ? 0xFF : 1 + random() % 255));
      }
      const Bytes number = value.empty() ? Bytes{0} : value;
      for (size_t i = 0; i < number.size(); ++i)
        ASSERT_TRUE(layers.PutNextByte(number[i], i + 1 == number.size()));
      ASSERT_TRUE(runs->OnPrimitiveBegin());
      for (size_t at = 0; at < value.size();) {
        const size_t n = std::min(value.size() - at, random() % 4 ? size_t{1} + random() % 300 : size_t{1});
        ASSERT_TRUE(n == 1 ? runs->OnPrimitiveNextByte(value[at])
                           : runs->OnPrimitiveBytes(value.data() + at, n));
        at += n;
      }
      ASSERT_TRUE(runs->OnPrimitiveEnd());
      ASSERT_TRUE(whole->OnPrimitive(value.data(), value.size()));
      ASSERT_EQ(runs->Written(), sink.Bytes()) << "round " << round << " event " << e;
      ASSERT_EQ(whole->Written(), sink.Bytes()) << "round " << round << " event " << e;
    }
  }
}

// Events out of the usual order (marks, whole primitives and flushes while a primitive is open,
// a second begin, runs and single bytes mixed): the bytes and answers this writer has always
// given. Script: { } marks, ( ) a primitive's begin and end, bXX one byte, rXX.. a run of bytes,
// wXX.. a whole primitive, F a flush; the answers end with OnEnd's.
TEST(StreamSerializerTest, EventsOutOfOrderKeepTheirBytes) {
  struct Case {
    const char* script;
    const char* answers;
    const char* bytes;
  };
  const Case cases[] = {
      {"( b41 b42 { ) }", "1111111", "8A9D0409"},
      {"( b41 b42 w0102 ) }", "1110111", "8A0109"},
      {"( r414243 } w05 )", "111011", "8A992C"},
      {"( b41 ( b42 w07 )", "1101011", "09"},
      {"{ ( ) w { r41 b42 ) }", "1111111111", "0011008A990409"},
      {"( rFFFF { rFF ) w0000", "1111111", "8888888811"},
      {"( b41 F w0102 )", "111011", "09"},
      {"w0102030405060708090A { ( r01 ) w }", "11111111", "8A98E8888CACC8898FC8A88A1A001210"},
      {"( b01 b02 b03 b04 b05 b06 b07 b08 b09 } ) {", "11111111111111", "8A98E8888CACC8898FC8C80208"},
      {"wFFFFFFFFFFFFFFFF ( rFFFFFFFFFFFFFFFF ) wFFFFFFFFFFFF", "111111",
       "88888888888888888888288888888888888888888828888888888888888809"},
      // Zero bytes at the end of what is open when another event comes.
      {"( r41000000 { ) }", "111111", "8A8988880109"},
      {"( r0000 b00 } )", "111111", "898828"},
      {"( r4100 F w01 )", "111011", "8A09"},
      {"( r41 r0000 ( b00 )", "1110111", "8A09"},
      {"( r00 w0102 )", "11011", "09"},
      {"( b00 b00 b41 b00 b00 ) w00", "111111111", "8988A82809"},
      {"( rFF00 b00 } rFF00 )", "1111111", "888CA888FF0B"},
      {"( r0000 ) ( ) ( r00 )", "111111111", "1109"},
  };
  auto hex = [](const std::string& text) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
      bytes.push_back(static_cast<unsigned char>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
  };
  for (const Case& c : cases) {
    SmartPtr<MemorySerializer> writer(new MemorySerializer);
    std::istringstream script(c.script);
    std::string event;
    std::string answers;
    while (script >> event) {
      const Bytes run = hex(event.substr(1));
      bool ok = false;
      if (event == "{") ok = writer->OnMarkBegin();
      if (event == "}") ok = writer->OnMarkEnd();
      if (event == "(") ok = writer->OnPrimitiveBegin();
      if (event == ")") ok = writer->OnPrimitiveEnd();
      if (event == "F") ok = writer->Flush();
      if (event[0] == 'b') ok = writer->OnPrimitiveNextByte(run[0]);
      if (event[0] == 'r') ok = writer->OnPrimitiveBytes(run.data(), run.size());
      if (event[0] == 'w') ok = writer->OnPrimitive(run.data(), run.size());
      answers += ok ? '1' : '0';
    }
    answers += writer->OnEnd() ? '1' : '0';
    EXPECT_EQ(answers, c.answers) << c.script;
    EXPECT_EQ(writer->Written(), hex(c.bytes)) << c.script;
  }
}

// Hands the bytes over in short runs of varying length, as a pipe or a block-wise file may.
class ShortRunsRead final : public CByteLayerRead {
 public:
  ShortRunsRead(const Bytes& bytes, unsigned int seed) : bytes(bytes), random(seed) {}
  bool HasMoreBytesBL() override { return position < bytes.size(); }
  byte GetNextByteBL() override { return bytes[position++]; }
  size_t GetBytesBL(byte* out, size_t max) override {
    const size_t n = std::min({max, bytes.size() - position, random() % 4 ? size_t{1} + random() % 24 : max});
    std::copy_n(bytes.begin() + long(position), n, out);
    position += n;
    return n;
  }

 private:
  const Bytes& bytes;
  std::mt19937 random;
  size_t position = 0;
};

// Numbers that run across the reader's refills: long and short ones, ending on either nibble.
TEST(StreamSerializerTest, ReplayInShortRunsGivesTheEventsOfTheLayers) {
  std::mt19937 random(3306);
  for (int round = 0; round < 400; ++round) {
    Bytes bytes(random() % 5000);
    const unsigned stop = 2 + random() % 40;
    for (auto& b : bytes) {
      const unsigned lo = random() % 8 | (random() % stop ? 8u : 0u);
      const unsigned hi = random() % 8 | (random() % stop ? 8u : 0u);
      b = static_cast<unsigned char>(lo | hi << 4);
    }
    SmartPtr<EventRecorder> expected(new EventRecorder);
    SmartPtr<EventRecorder> got(new EventRecorder);
    const bool expectedResult = ReplayThroughTheLayers(bytes, *expected);
    SmartPtr<CStreamUnserializer> reader(new CStreamUnserializer(got.get()));
    ShortRunsRead source(bytes, static_cast<unsigned int>(round));
    EXPECT_EQ(reader->Unserialize(&source), expectedResult) << "round " << round;
    EXPECT_EQ(got->log, expected->log) << "round " << round;
  }
}

}  // namespace
