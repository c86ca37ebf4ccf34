/*
 * Tests the global atom table and registered names across processes. Adds and deletes are counted
 * and case-insensitive. The tests cover which names become string atoms or integer atoms, cutting
 * names to a caller's buffer, and reading an "atoms" file in the runtime folder that holds damaged
 * lines. Registered names share numbers with atoms but are pinned, and a process keeps their
 * numbers even when SKARN_HOME moves. PeerProcess children confirm that other processes see the
 * same numbers.
 */
#include "platform/ipc/Atoms.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Base.h"
#include "platform/ipc/AtomTable.h"
#include "platform/ipc/tests/PeerProcess.h"
#include "platform/base/Roots.h"

using skarn::ipc::AtomTable;
using skarn::ipc::testing::PeerProcess;

namespace {

// Keeps only the byte count GlobalGetAtomName reports, so an unknown atom (count 0) gives an empty
// string.
std::string atomName(ATOM atom, int size = 256) {
  std::string buf(static_cast<size_t>(size), '\0');
  UINT n = GlobalGetAtomName(atom, buf.data(), size);
  return buf.substr(0, n);
}

TEST(AtomTest, NamesAreCaseInsensitiveAndCounted) {
  ATOM a = GlobalAddAtom("Skarn.Reminder");
  // String atoms are numbered from 0xC000; lower numbers are integer atoms.
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtom("SKARN.REMINDER"), a);
  EXPECT_EQ(GlobalFindAtom("skarn.reminder"), a);
  EXPECT_EQ(atomName(a), "Skarn.Reminder");  // the first spelling is kept
  EXPECT_NE(GlobalAddAtom("Other"), a);
  // A delete returns 0 when it succeeds and the atom itself when the atom is unknown.
  EXPECT_EQ(GlobalDeleteAtom(a), 0);  // two adds: still there after one delete
  EXPECT_EQ(GlobalFindAtom("Skarn.Reminder"), a);
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("Skarn.Reminder"), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), a);  // unknown now
  EXPECT_EQ(atomName(a), "");
  EXPECT_EQ(GlobalAddAtom("Third"), a);  // the freed number is reused
}

// Names of 1 to 255 characters become string atoms, and "#n" with n below 0xC000 is integer atom
// n; 49152 is 0xC000, so it is refused.
TEST(AtomTest, BadNamesAndIntegerAtoms) {
  struct Case {
    std::string name;
    ATOM expected;  // 0: refused; 1: any string atom
  } cases[] = {
      {"", 0},
      {std::string(256, 'x'), 0},
      {std::string(255, 'x'), 1},
      {"with space\nand%percent", 1},
      {"#123", 123},
      {"#49151", 0xBFFF},
      {"#49152", 0},
      {"#12a", 1},  // not a number: an ordinary name
  };
  for (const auto& c : cases) {
    ATOM a = GlobalAddAtom(c.name.c_str());
    // An expected value of 1 stands for any string atom, so this checks the range and that the
    // name reads back unchanged.
    if (c.expected == 1) {
      EXPECT_GE(a, 0xC000) << c.name;
      EXPECT_EQ(atomName(a), c.name);
    } else {
      EXPECT_EQ(a, c.expected) << c.name;
    }
  }
  // An integer passed in place of the name pointer is taken as that integer atom, whose name reads
  // back as "#n".
  EXPECT_EQ(GlobalAddAtom(reinterpret_cast<LPCSTR>(uintptr_t{77})), 77);
  EXPECT_EQ(atomName(77), "#77");
  EXPECT_EQ(GlobalAddAtom(nullptr), 0);
}

TEST(AtomTest, NamesAreCutToTheBufferWithoutSplittingACharacter) {
  ATOM a = GlobalAddAtom("ab\xC3\xA9");  // "abé"
  // A 4-byte buffer leaves room for 3 bytes, and cutting there would split the 2-byte é, so only
  // "ab" is returned; 5 bytes hold all four.
  EXPECT_EQ(atomName(a, 4), "ab");
  EXPECT_EQ(atomName(a, 5), "ab\xC3\xA9");
  char one[1] = {'x'};
  // A 1-byte buffer holds only the terminator, so 0 is returned and the byte is cleared.
  EXPECT_EQ(GlobalGetAtomName(a, one, 1), 0u);
  EXPECT_EQ(one[0], 0);
}

TEST(AtomTest, DamagedLinesOfTheTableFileCostOnlyThemselves) {
  ATOM kept = GlobalAddAtom("Kept");
  auto path = skarn::Roots::runtime() / "atoms";
  {
    // These lines are appended to the shared table file: one without fields, one with a bad
    // escape, and one numbered below the string range.
    std::ofstream out(path, std::ios::app);
    out << "garbage line\nC0FF 1 - bad%zzescape\n12 1 - outOfRange\n";
  }
  EXPECT_EQ(GlobalFindAtom("Kept"), kept);
  EXPECT_EQ(GlobalFindAtom("outOfRange"), 0);
  ATOM next = GlobalAddAtom("Next");
  EXPECT_GE(next, 0xC000);
  EXPECT_EQ(atomName(next), "Next");
}

TEST(AtomTest, RegisteredNamesArePinnedAndShareTheTable) {
  // A name this process never registered before (a registered name keeps its number for the
  // process, whichever test ran first).
  static int run = 0;
  // Each run of this test uses a new name, so repeated runs start from an unregistered name.
  const std::string name = "SkarnShared" + std::to_string(++run);
  auto spelled = [&name](int (*change)(int)) {
    std::string text = name;
    for (char& c : text) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return text;
  };
  ATOM a = GlobalAddAtom(name.c_str());
  EXPECT_EQ(RegisterClipboardFormat(spelled(::tolower).c_str()), a);
  EXPECT_EQ(skarn::ipc::registerName(spelled(::toupper).c_str()), a);
  // Both deletes report success, yet the atom stays, pinned by its registrations.
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(RegisterClipboardFormat(name.c_str()), a);  // never freed
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}

TEST(AtomTest, ARegisteredNameKeepsItsNumberForTheProcess) {
  UINT early = skarn::ipc::registerName("SkarnEarly");
  ASSERT_NE(early, 0u);
  // Another session folder, whose table would give the name another number.
  std::string home = std::getenv("SKARN_HOME");
  // Points SKARN_HOME at a separate session folder with its own table and restores it afterwards.
  std::filesystem::path other = std::filesystem::path(home) / "other";
  std::filesystem::create_directories(other);
  setenv("SKARN_HOME", other.c_str(), 1);
  UINT first = skarn::ipc::registerName("SkarnOther");
  // The name registered before the switch keeps its earlier number, found case-insensitively.
  EXPECT_EQ(skarn::ipc::registerName("skarnearly"), early);
  setenv("SKARN_HOME", home.c_str(), 1);
  // The other table started afresh, but holds the kept number: no other name gets it there.
  EXPECT_NE(first, early);
}

TEST(AtomTest, AtomsAreSharedAcrossProcesses) {
  {
    PeerProcess peer("atom-add", {"FromPeer"});
    ASSERT_NE(peer.slot(), 0u);
    // The peer added "FromPeer", and this process finds it under another spelling with the first
    // spelling kept.
    ATOM a = GlobalFindAtom("frompeer");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(atomName(a), "FromPeer");
  }
  ATOM mine = GlobalAddAtom("FromTest");
  // Each check peer is given a name and the number this process got for it; exit code 0 is the
  // expected result.
  EXPECT_EQ(PeerProcess("atom-check", {"FromTest", std::to_string(mine)}).exitCode(10000), 0u);
  UINT format = RegisterClipboardFormat("Skarn Date Format");
  EXPECT_EQ(PeerProcess("register-check", {"Skarn Date Format", std::to_string(format)}).exitCode(10000), 0u);
}

}  // namespace
