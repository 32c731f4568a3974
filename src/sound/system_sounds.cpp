/*
 * Loads two fixed archive entries into effect slots and plays either on the first free voice.
 */
#include "sound/system_sounds.h"

#include <vector>

#include "archive/archive.h"
#include "sound/sound_system.h"
#include "sound/wave_effects.h"

void LoadSystemSounds(Archive* systemArchive) {
  if (!IsSoundEnabled()) return;
  // Entry i goes into slots[i], so both arrays must keep the same order.
  static const char* const kNames[] = {"SUBMIT.WAV", "CANCEL.WAV"};
  const int slots[] = {kSubmitSoundSlot, kCancelSoundSlot};
  for (int i = 0; i < 2; ++i) {
    std::vector<uint8_t> bytes = ArchiveLoad(systemArchive, kNames[i]);
    LoadSoundEffect(slots[i], bytes.data(), bytes.size(), kNames[i]);
  }
}

int32_t PlaySystemSound(int slot) { return PlaySoundEffect(-1, slot, 0); }
