// Sounds: PlaySound of WAV files and the beeps of MessageBeep. On the sdl display they play
// through SDL audio; on the headless display nothing sounds. Every call is recorded either way
// (skarn::Sound for PlaySound, skarn::Headless::takeBeeps for MessageBeep), for tests.
//
// PlaySound takes a file name (Windows form or Linux path; SND_FILENAME or no kind flag) in any
// format SDL reads as WAV. The file is read and checked before the call returns, so a missing or
// unreadable file gives FALSE even with SND_ASYNC; no default sound is played in its place (the
// callers beep themselves). A new sound stops the one playing, unless SND_NOSTOP, which then gives
// FALSE. A null name or SND_PURGE stops the sound. SND_SYNC (no SND_ASYNC) returns when the sound
// has played. Sounds from memory, resources or aliases and SND_LOOP are not supported (FALSE).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/WinUser.h"

constexpr DWORD SND_SYNC = 0x00000000;
constexpr DWORD SND_ASYNC = 0x00000001;
constexpr DWORD SND_NODEFAULT = 0x00000002;
constexpr DWORD SND_MEMORY = 0x00000004;
constexpr DWORD SND_LOOP = 0x00000008;
constexpr DWORD SND_NOSTOP = 0x00000010;
constexpr DWORD SND_PURGE = 0x00000040;
constexpr DWORD SND_APPLICATION = 0x00000080;
constexpr DWORD SND_NOWAIT = 0x00002000;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;

BOOL PlaySound(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound);
inline BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound) {
  return PlaySound(pszSound, hmod, fdwSound);
}

namespace skarn {

struct PlayedSound {
  std::string name;  // as given; empty for a stop
  DWORD flags = 0;
  bool result = false;  // what PlaySound returned
  bool operator==(const PlayedSound&) const = default;
};

class Sound {
 public:
  // The PlaySound calls made since the last call, oldest first.
  static std::vector<PlayedSound> takeRecorded();
};

}  // namespace skarn
