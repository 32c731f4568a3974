// The two system sounds, loaded at start-up into the first two effect slots.
#pragma once
#include <cstdint>

class Archive;

constexpr int kSubmitSoundSlot = 0;  // "SUBMIT.WAV"
constexpr int kCancelSoundSlot = 1;  // "CANCEL.WAV"

// With sound on, loads "SUBMIT.WAV" and "CANCEL.WAV" from the system archive into their slots;
// a missing one throws the archive's "File not found" error. With sound off nothing is read.
void LoadSystemSounds(Archive* systemArchive);

// The slot's sound once, on the first free voice: the play id or -1.
int32_t PlaySystemSound(int slot);
