// Sound in the end-to-end runs: the offline audio device, mixed as far as the virtual clock has
// gone at every pump, so that voices last as many frames as their length says; what each channel
// played; and the conditions on it.
#pragma once
#include <string>
#include <vector>

// Before the program starts.
void UseOfflineSound();
// At every pump: mixes the time that passed since the last pump and services the streams.
void AdvanceOfflineSound();

// Conditions (words from first):
//   playing CHANNEL NAME   the channel plays the named sound (music, se1, se2, voice)
//   silent CHANNEL         the channel plays nothing
//   starts CHANNEL N       N different streams were seen playing on the channel at pumps
//   volume CHANNEL DB      the channel plays at DB hundredths of a decibel
//   audible                the last pump's mix was not silence
// Answers false when the words are no sound condition; else sets holds and what was seen.
bool SoundCondition(const std::vector<std::string>& words, size_t first, bool* holds, std::string* seen);
