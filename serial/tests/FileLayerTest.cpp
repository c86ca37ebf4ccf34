/*
 * Tests the file serialiser and unserialiser against a test home, where paths like
 * C:\Sync\site.dat land under the home's drive C folder. Each test writes a mark around one
 * primitive through CFileSerializer and reads it back through CFileUnserializer into an
 * EventRecorder. It then compares the recorder's log with text built the way the tests expect.
 * FaultInjection makes chosen file operations fail, to check that failed or cancelled writes keep
 * the old file and leave no temporary file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/CFileException.h"
#include "platform/base/FaultInjection.h"
#include "serial/CFileSerializer.h"
#include "testing/EventRecorder.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;
using skarn::FaultInjection;
using skarn::testing::EventRecorder;

class FileLayerTest : public ::testing::Test {
 protected:
  // Maps a path relative to drive C to its place on disk, so std::filesystem can check what the
  // drive-letter paths created.
  fs::path Linux(const std::string& relative) {
    return skarn::testing::TestHome::current()->driveC() / relative;
  }

  // Writes a mark around a primitive of `size` bytes (i % 251) and ends the stream.
  static bool WriteStream(const std::string& path, size_t size, bool cancel = false) {
    SmartPtr<CFileSerializer> out(new CFileSerializer(path));
    bool ok = out->OnBegin() && out->OnMarkBegin() && out->OnPrimitiveBegin();
    for (size_t i = 0; ok && i < size; ++i)
      ok = out->OnPrimitiveNextByte(static_cast<unsigned char>(i % 251 + 1));
    ok = ok && out->OnPrimitiveEnd() && out->OnMarkEnd();
    // OnEnd or OnCancel runs even after a failed step, so the serializer always gets its closing
    // call; the result is false if either part failed.
    return (cancel ? out->OnCancel() : out->OnEnd()) && ok;
  }
  static std::string ReadStream(const std::string& path, bool* result = nullptr) {
    SmartPtr<EventRecorder> recorder(new EventRecorder);
    SmartPtr<CFileUnserializer> in(new CFileUnserializer(recorder.get()));
    bool ok = in->Unserialize(path);
    if (result) *result = ok;
    return recorder->log;
  }
  // The log the recorder should hold: size 2 gives "B{P(0102)}E", two hex digits per byte between
  // P( and ).
  static std::string Expected(size_t size) {
    std::ostringstream text;
    text << "B{P(";
    for (size_t i = 0; i < size; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(i % 251 + 1));
      text << hex;
    }
    text << ")}E";
    return text.str();
  }
  static size_t Entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  skarn::ScopedFaultReset faults;
};

TEST_F(FileLayerTest, StreamsRoundTripAcrossBufferSizes) {
  ASSERT_TRUE(fs::create_directories(Linux("Sync")));
  // Sizes just below, at and just above 4096 bytes, and far past it, so a stream crosses block
  // edges in several ways.
  for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 16384u, 40000u}) {
    ASSERT_TRUE(WriteStream("C:\\Sync\\site.dat", size)) << size;
    bool ok = false;
    // An empty primitive comes back as the single byte 0.
    EXPECT_EQ(ReadStream("C:\\Sync\\site.dat", &ok), size ? Expected(size) : "B{P(00)}E") << size;
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(Entries(Linux("Sync")), 1u);  // no temporary file left behind
}

TEST_F(FileLayerTest, MissingFolderIsCreatedOneLevelDeep) {
  EXPECT_TRUE(WriteStream("C:\\Sites\\site.dat", 3));
  EXPECT_TRUE(fs::exists(Linux("Sites/site.dat")));
  // Two missing levels make the write fail, and nothing of the path is created.
  EXPECT_FALSE(WriteStream("C:\\Deep\\Er\\site.dat", 3));
  EXPECT_FALSE(fs::exists(Linux("Deep")));
}

TEST_F(FileLayerTest, MissingFileReadsEmptyAndIsNotCreated) {
  bool ok = false;
  // A missing file reads as an empty stream, begin and end only, and Unserialize still answers
  // true.
  EXPECT_EQ(ReadStream("C:\\nothing.dat", &ok), "BE");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(fs::exists(Linux("nothing.dat")));
  std::ofstream(Linux("empty.dat")).close();
  EXPECT_EQ(ReadStream("C:\\empty.dat"), "BE");
}

TEST_F(FileLayerTest, UnreadableFileRaisesBeforeAnyEvent) {
  ASSERT_TRUE(fs::create_directories(Linux("folder.dat")));
  SmartPtr<EventRecorder> recorder(new EventRecorder);
  SmartPtr<CFileUnserializer> in(new CFileUnserializer(recorder.get()));
  int cause = CFileException::none;
  // The exception comes by pointer and is released with Delete; cause stays none unless something
  // was thrown, and the empty log shows not even OnBegin ran.
  try {
    in->Unserialize("C:\\folder.dat");
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_NE(cause, CFileException::none);
  EXPECT_EQ(recorder->log, "");
}

TEST_F(FileLayerTest, FailedOrCancelledWriteKeepsTheOldFile) {
  ASSERT_TRUE(WriteStream("C:\\site.dat", 10));
  const std::string old = Expected(10);

  struct Case {
    const char* what;
    FaultInjection::Op op;
    bool cancel;
  };
  const Case cases[] = {
      {"write fails", FaultInjection::Op::Write, false},    {"flush fails", FaultInjection::Op::Flush, false},
      {"replace fails", FaultInjection::Op::Rename, false}, {"open fails", FaultInjection::Op::Open, false},
      {"stream cancelled", FaultInjection::Op::Open, true},
  };
  // Each fault case writes 9000 bytes with that operation failing every time; the cancel case
  // injects no fault. Afterwards the old 10-byte stream must still read back.
  for (const Case& c : cases) {
    if (!c.cancel) FaultInjection::failAlways(c.op);
    bool ok = WriteStream("C:\\site.dat", 9000, c.cancel);
    FaultInjection::reset();
    if (!c.cancel) {
      EXPECT_FALSE(ok) << c.what;
    }
    EXPECT_EQ(ReadStream("C:\\site.dat"), old) << c.what;
    EXPECT_EQ(Entries(Linux("")), 1u) << c.what;  // no temporary file left behind
  }
}

TEST_F(FileLayerTest, ReadErrorEndsWithCancel) {
  ASSERT_TRUE(WriteStream("C:\\site.dat", 100));
  // The first read fails, so the log holds only begin and cancel, and Unserialize answers false.
  FaultInjection::failNth(FaultInjection::Op::Read, 1);
  bool ok = true;
  EXPECT_EQ(ReadStream("C:\\site.dat", &ok), "BC");
  EXPECT_FALSE(ok);
}

}  // namespace
