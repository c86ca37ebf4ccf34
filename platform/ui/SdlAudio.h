// SDL audio as the desktop's sound device: the device is opened at the first call on the sdl
// display (never headless); WAV files are read by SDL, converted to the device's format, and queued
// in place of what plays; a beep is a short sine tone, higher for warnings and errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/AudioOutput.h"

namespace skarn {

class SdlAudio : public AudioOutput {
 public:
  SdlAudio();
  bool usable() const override { return m_device != 0; }
  bool playFile(const std::string& path) override;
  void beep(UINT type) override;
  void stop() override;
  bool playing() const override;

 private:
  void play(const std::vector<uint8_t>& samples);

  uint32_t m_device = 0;  // SDL's device id
  // The device's format: SDL's sample format, channels and frequency.
  uint16_t m_format = 0;
  int m_channels = 0;
  int m_frequency = 0;
};

}  // namespace skarn
