// The sound device behind PlaySound and MessageBeep (SdlLibrary::audio): SDL audio, opened on the
// sdl display only; WAV files are read through it on either display. Called under Sound's lock.
#pragma once

#include <string>

#include "platform/ui/WinUser.h"

namespace skarn {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Whether a device is open.
  virtual bool usable() const = 0;
  // Reads the WAV file at `path` (a Linux path); with a device open, converts it to the device's
  // format and plays it in place of what plays. False when the file cannot be read or converted.
  virtual bool playFile(const std::string& path) = 0;
  // A short tone for a beep of MessageBeep's `type` (with a device open).
  virtual void beep(UINT type) = 0;
  virtual void stop() = 0;
  virtual bool playing() const = 0;
};

}  // namespace skarn
