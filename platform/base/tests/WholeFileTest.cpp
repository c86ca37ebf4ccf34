/*
 * Checks WholeFile reading and appending, including failures forced through FaultInjection. It
 * also checks that anything other than a regular file of bounded size is refused, and that
 * LockFile has only one holder at a time. read reports through an optional error string and a
 * missing flag, which the tests keep apart: in the cases here, missing is set only for a file that
 * is not there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/base/FaultInjection.h"
#include "platform/base/LockFile.h"
#include "platform/base/WholeFile.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;
using skarn::FaultInjection;
using skarn::WholeFile;

namespace {

// Reads the bytes directly, without WholeFile, so the check at the end does not depend on the code
// under test.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(WholeFile, ReadsAndAppendsThroughTheFaultSeam) {
  const fs::path file = skarn::testing::TestHome::current()->path() / "log.txt";
  bool missing = false;
  std::string error;
  EXPECT_EQ(WholeFile::read(file, &error, &missing), std::nullopt);
  EXPECT_TRUE(missing);

  ASSERT_TRUE(WholeFile::append(file, "one\n"));
  ASSERT_TRUE(WholeFile::append(file, "two\n"));
  EXPECT_EQ(WholeFile::read(file, nullptr, &missing), "one\ntwo\n");
  EXPECT_FALSE(missing);
  // Appending creates the file readable and writable by its owner alone.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  skarn::ScopedFaultReset reset;
  for (auto op : {FaultInjection::Op::Open, FaultInjection::Op::Read}) {
    // failNth with 1 makes the first operation of that kind fail; reset after each case means only
    // one operation fails at a time.
    FaultInjection::failNth(op, 1);
    EXPECT_EQ(WholeFile::read(file, &error, &missing), std::nullopt);
    EXPECT_FALSE(missing) << "a failed read is not a missing file";
    FaultInjection::reset();
  }
  for (auto op : {FaultInjection::Op::Open, FaultInjection::Op::Write, FaultInjection::Op::Flush}) {
    FaultInjection::failNth(op, 1);
    EXPECT_FALSE(WholeFile::append(file, "three\n", &error));
    EXPECT_FALSE(error.empty());
    FaultInjection::reset();
  }
  // Only the first eight bytes are compared, which are the two lines written before the failures.
  EXPECT_EQ(slurp(file).substr(0, 8), "one\ntwo\n") << "what was there stays";
}

// Only a regular file of a sane size is read: a FIFO would wait for a writer for ever and a device
// may never end, so they are unreadable (and not missing) at once, through a link too.
TEST(WholeFile, WhatIsNoRegularFileOrTooLargeIsUnreadableAtOnce) {
  const fs::path home = skarn::testing::TestHome::current()->path();
  std::ofstream(home / "ten", std::ios::binary) << "0123456789";
  ASSERT_EQ(::mkfifo((home / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", home / "zero");
  fs::create_symlink(home / "fifo", home / "to-fifo");
  fs::create_directory(home / "folder");
  struct Case {
    const char* name;
    fs::path file;
    std::uintmax_t limit;
    const char* why;  // null: read
  };
  const Case cases[] = {
      {"a regular file", home / "ten", 10, nullptr},
      {"a regular file over the limit", home / "ten", 9, "it is larger than 9 bytes"},
      {"a FIFO", home / "fifo", WholeFile::kLargestRead, "it is not a regular file"},
      {"a link to a FIFO", home / "to-fifo", WholeFile::kLargestRead, "it is not a regular file"},
      {"a link to /dev/zero", home / "zero", WholeFile::kLargestRead, "it is not a regular file"},
      {"a folder", home / "folder", WholeFile::kLargestRead, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    std::string error;
    // missing starts true so that the check proves read clears it for every case.
    bool missing = true;
    // The limit includes its own value: the 10-byte file is read with limit 10 but refused with 9.
    // FIFOs, links to them or to a device, and folders are refused without reading.
    const auto bytes = WholeFile::read(c.file, &error, &missing, c.limit);
    EXPECT_FALSE(missing) << c.name;
    if (!c.why) {
      EXPECT_EQ(bytes, "0123456789") << c.name;
      continue;
    }
    EXPECT_EQ(bytes, std::nullopt) << c.name;
    EXPECT_EQ(error, "cannot read " + c.file.string() + ": " + c.why) << c.name;
  }
}

TEST(LockFile, OneHolderAtATime) {
  const fs::path file = skarn::testing::TestHome::current()->path() / "slot.1";
  // On a file that is not there, with both flags false, nothing is held and nothing is busy.
  skarn::LockFile absent(file, false, false);
  EXPECT_FALSE(absent.held());
  EXPECT_FALSE(absent.busy()) << "nobody holds a file that is not there";

  // With the second argument true, the lock is taken even though the file did not exist before.
  skarn::LockFile first(file, true, false);
  ASSERT_TRUE(first.held());
  skarn::LockFile second(file, false, false);
  EXPECT_FALSE(second.held());
  // busy tells a lock held elsewhere apart from a missing file.
  EXPECT_TRUE(second.busy());

  // Moving passes the hold to the new object. After release a new lock can take it, while second,
  // which never held it, still exists.
  skarn::LockFile moved(std::move(first));
  EXPECT_TRUE(moved.held());
  moved.release();
  skarn::LockFile third(file, false, false);
  EXPECT_TRUE(third.held());
}

}  // namespace
