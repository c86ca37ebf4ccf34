#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
