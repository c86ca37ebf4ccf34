/*
 * Picks the alarm sound from the "Alarms" profile settings and plays it. ChooseAlarmSound is a
 * pure decision that can be tested alone, and PlayAlarmSound feeds it the profile values and falls
 * back to the beep.
 */
#include "alerts/alertapp/AlarmSound.h"

#include "outside/tuvoui/Profile.h"
#include "platform/ui/Sound.h"

AlarmSound ChooseAlarmSound(int playAudible, int useCustomSound, const std::string& soundFile) {
  if (!playAudible) return AlarmSound::None;
  // The file is used only when the flag is set and a name is given. For example, (1, 1, "") gives
  // Beep and (0, 1, "a.wav") gives None.
  return useCustomSound && !soundFile.empty() ? AlarmSound::CustomFile : AlarmSound::Beep;
}

void PlayAlarmSound() {
  const std::string file(static_cast<LPCSTR>(ZOVGetProfileString("Alarms", "SoundFile", "")));
  switch (ChooseAlarmSound(ZOVGetProfileInt("Alarms", "PlayAudible", 1),
                           ZOVGetProfileInt("Alarms", "UseCustomSound", 0), file)) {
    case AlarmSound::None:
      return;
    case AlarmSound::CustomFile:
      // With SND_ASYNC the call returns once playback has started. A file that cannot be played
      // returns zero and falls through to the beep.
      if (PlaySound(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC)) return;
      [[fallthrough]];
    case AlarmSound::Beep:
      MessageBeep(0);
  }
}
