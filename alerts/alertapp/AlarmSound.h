// The alarm sound: the custom sound file when one is chosen and plays, else the default beep.
#pragma once

#include <string>

enum class AlarmSound { None, CustomFile, Beep };

// What the "Alarms" settings ask for ("PlayAudible", "UseCustomSound", "SoundFile").
AlarmSound ChooseAlarmSound(int playAudible, int useCustomSound, const std::string& soundFile);
// Plays what the profile asks for; a file that does not play beeps instead.
void PlayAlarmSound();
