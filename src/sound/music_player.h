// The optional music performance player that SoundInit makes when the configuration asks for it.
// No music synthesiser exists on this platform: Init always fails, which leaves the player's flag
// off, as a machine without one would. The start-up configuration never asks for the player, and
// nothing loads or plays a music segment.
#pragma once

class AudioDevice;

class DirectMusicPlayer {
 public:
  // Keeps the device; answers 0 (no performance can be made here).
  int Init(AudioDevice* device, void* window);
  // Each answers 1; there is nothing playing to stop or held to release.
  int StopAll();
  int ReleaseAll();
  int Shutdown();

 private:
  AudioDevice* device_ = nullptr;
};
