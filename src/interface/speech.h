// The engine's voice: a program "speak" in the current directory, given the words to say.
#pragma once

#include <string_view>

// Says the words when speech is on. The program is started directly, not through a shell, so
// what a move or a command says cannot become a command of its own. Does not wait for it.
void Speak(std::string_view words);

// Rings the terminal's bell, or whatever the alarm setting has chosen.
void SoundAlarm();
