// SDL audio as the desktop's sound device on the sdl display (never headless): its format is learnt
// at the first call, and the device is open only while something plays (an open device keeps a
// thread of SDL's busy, silent or not); WAV files are read by SDL, converted to the device's
// format, and queued in place of what plays; a beep is a short sine tone, higher for warnings and
// errors.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/AudioOutput.h"

namespace skarn {

class SdlAudio : public AudioOutput {
 public:
  SdlAudio();
  ~SdlAudio() override;
  bool usable() const override { return m_usable; }
  bool playFile(const std::string& path) override;
  void beep(UINT type) override;
  void stop() override;
  bool playing() const override;

 private:
  void play(const std::vector<uint8_t>& samples);
  // Closes the device once what it had queued has played; true while it is still playing.
  bool closeWhenDone();

  bool m_usable = false;
  mutable std::mutex m_mutex;  // guards the device, which a timer thread of SDL's closes
  uint32_t m_device = 0;       // SDL's device id while open
  int m_closer = 0;            // the timer that closes it
  // The device's format: SDL's sample format, channels and frequency.
  uint16_t m_format = 0;
  int m_channels = 0;
  int m_frequency = 0;
};

}  // namespace skarn
