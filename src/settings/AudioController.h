// AudioController: the background music and the short effects of the client, played from a
// small pool of sound players, and the player's choice of sound on or off ("soundOn").
//
// One long-lived instance (Singleton: AudioController::Instance()); a second one removes itself. The pool
// is every AudioSource on the controller's element, in the order they were added (two are
// added when there are fewer). Muting sets every player's volume to 0 and starts nothing new;
// what plays keeps playing silently, so the music is heard again when sound comes back on.
#pragma once

#include <functional>
#include <vector>

#include "core/Singleton.h"
#include "platform/audio/Audio.h"

namespace lv {

class AudioController : public Singleton<AudioController> {
 public:
  std::vector<AudioSource*> audioSources;
  AudioSource* audioSource = nullptr;
  std::vector<AudioClipPtr> music;
  AudioClipPtr clipWin, clipDraw, clipLose;
  AudioClipPtr clipLetterPlaced, clipLetterTaken;
  AudioClipPtr clipTrashcanOpening, clipTrashcanClosing;
  AudioClipPtr clipPanelcanOpening, clipPanelcanClosing;
  AudioClipPtr clipButtonDefault;
  bool isMute = false;
  // Picks a track index in [0, count); uniform at random unless a test replaces it.
  std::function<int(int count)> pickTrack;

  void PlayMusic();
  void PlayWin() { PlayEffect(clipWin); }
  void PlayDraw() { PlayEffect(clipDraw); }
  void PlayLose() { PlayEffect(clipLose); }
  void PlayLetterPlaced() { PlayEffect(clipLetterPlaced); }
  void PlayLetterTaken() { PlayEffect(clipLetterTaken); }
  void PlayTrashcanOpening() { PlayEffect(clipTrashcanOpening); }
  void PlayTrashcanClosing() { PlayEffect(clipTrashcanClosing); }
  void PlayPanelcanOpening() { PlayEffect(clipPanelcanOpening); }
  void PlayPanelcanClosing() { PlayEffect(clipPanelcanClosing); }
  void PlayButtonClick() { PlayEffect(clipButtonDefault); }

  // Switches the sound off or on and stores the choice.
  void ButtonClickAudio();
  // The first player that is not playing; when all are busy, the one picked last.
  AudioSource* GetFreeAudioSource();
  void SetAllAudioSourceLevelsTo(float value);

  // The track chosen for this run (-1 until music first played).
  int musicTrack() const { return track_; }
  // The effects started in this run, and the clip of the last one.
  int effectsPlayed() const { return effectsPlayed_; }
  const AudioClipPtr& lastEffect() const { return lastEffect_; }

  void Start() override;

 private:
  void FillAudioSources();
  void PlayEffect(const AudioClipPtr& clip);
  int track_ = -1;
  int effectsPlayed_ = 0;
  AudioClipPtr lastEffect_;
};

}  // namespace lv
