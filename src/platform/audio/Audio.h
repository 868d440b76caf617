// Sound output. Audio::Open() starts SDL_mixer on the default device; when no device opens
// (CI machines, headless runs, LETTROVEX_AUDIO=silent) a silent backend takes over: players
// still "play" for the length of their clip on the engine's clock, so game logic that asks
// whether a player is busy behaves the same with or without speakers.
//
// AudioSource is one sound player (a component): clip, loop, volume, Play, Stop, isPlaying.
#pragma once

#include <functional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace lv {

class Audio {
 public:
  // Opens the device unless forced silent; true when real sound is available.
  static bool Open(bool forceSilent = false);
  static void Close();
  static bool isOpen();    // Open() ran (silent or not)
  static bool isSilent();  // no device: nothing is heard
  // The time the silent backend measures playing by (defaults to the engine's clock).
  static void SetClock(std::function<double()> now);
  static double Now();
  static const std::string& backendName();  // "sdl_mixer" or "silent"
};

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClipPtr clip;
  bool loop = false;

  float volume() const { return volume_; }
  void setVolume(float v);
  // Plays clip from the start (replacing what this player was playing).
  void Play();
  void Stop();
  bool isPlaying() const;
  // The clip now sounding (null when stopped).
  const AudioClipPtr& playingClip() const { return playing_; }

 private:
  int channel_;
  float volume_ = 1;
  AudioClipPtr playing_;
  double startedAt_ = 0;
};

}  // namespace lv
