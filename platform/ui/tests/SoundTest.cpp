/*
 * Checks PlaySound and MessageBeep through their recorders. Every PlaySound call, failed ones
 * included, is kept in order with its name, flags and result, and beeps are kept by their raw type
 * until taken.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/base/PathMap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/Sound.h"
#include "platform/ui/tests/WavFile.h"

using namespace skarn;

namespace {

std::string home(const char* name) {
  return std::string(std::getenv("SKARN_HOME")) + "/" + name;
}

TEST(Sound, PlaysWavFilesAndRecordsEveryCall) {
  skarn::testing::writeWav(home("chime.wav"), 400);
  std::ofstream(home("notes.txt")) << "not a sound";
  // The same file under its Windows name must also play.
  std::string windowsForm = PathMap::toWindows(home("chime.wav"));

  struct Case {
    std::string name;
    DWORD flags;
    BOOL expected;
  };
  const Case cases[] = {
      {home("chime.wav"), SND_FILENAME | SND_ASYNC, TRUE},
      {windowsForm, SND_FILENAME | SND_ASYNC, TRUE},
      {home("chime.wav"), SND_FILENAME, TRUE},  // synchronous
      {home("missing.wav"), SND_FILENAME | SND_ASYNC, FALSE},
      {home("notes.txt"), SND_FILENAME | SND_ASYNC, FALSE},
      {home("chime.wav"), SND_FILENAME | SND_LOOP | SND_ASYNC, FALSE},  // not supported
      {home("chime.wav"), SND_ALIAS, FALSE},
  };
  // Taking the record first empties it, so only this test's calls are counted.
  Sound::takeRecorded();
  for (const Case& c : cases) EXPECT_EQ(PlaySound(c.name.c_str(), nullptr, c.flags), c.expected) << c.name;
  EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_PURGE));

  auto recorded = Sound::takeRecorded();
  // One entry per case plus one for the purge, which is recorded with an empty name.
  ASSERT_EQ(recorded.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(recorded[i], (PlayedSound{cases[i].name, cases[i].flags, cases[i].expected == TRUE}));
  EXPECT_EQ(recorded.back(), (PlayedSound{"", SND_PURGE, true}));
}

TEST(Sound, BeepsAreRecorded) {
  Headless::takeBeeps();
  MessageBeep(0xFFFFFFFF);
  MessageBeep(MB_OK);
  // takeBeeps hands back and clears the list, so a second take is empty.
  EXPECT_EQ(Headless::takeBeeps(), (std::vector<UINT>{0xFFFFFFFF, 0}));
  EXPECT_TRUE(Headless::takeBeeps().empty());
}

}  // namespace
