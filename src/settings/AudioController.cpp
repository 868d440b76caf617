/*
 * Plays looping music and single effects through a small pool of audio sources on its own element.
 * Start gathers the pool, reads the stored sound choice and then starts the music. Both kinds of
 * sound take a source from GetFreeAudioSource. isMute keeps new sounds from starting, while the
 * volume silences those already running.
 */
#include "settings/AudioController.h"

#include <random>

#include "platform/engine/Element.h"
#include "platform/services/Preferences.h"

namespace lv {

namespace {
constexpr int kMinimumPool = 2;  // music and an effect can sound together
}  // namespace

void AudioController::FillAudioSources() {
  if (!element()) return;
  audioSources.clear();
  for (const auto& c : element()->components())
    if (auto* s = dynamic_cast<AudioSource*>(c.get()); s && s->alive()) audioSources.push_back(s);
  while (static_cast<int>(audioSources.size()) < kMinimumPool)
    audioSources.push_back(element()->add<AudioSource>());
}

void AudioController::Start() {
  if (isDuplicate()) return;
  FillAudioSources();
  // A missing entry counts as sound on; a stored value other than 1 mutes.
  isMute = Prefs().GetInt("soundOn", 1) != 1;
  PlayMusic();
}

AudioSource* AudioController::GetFreeAudioSource() {
  if (audioSources.empty()) FillAudioSources();
  for (AudioSource* s : audioSources) {
    if (!s->isPlaying()) {
      audioSource = s;
      return audioSource;
    }
  }
  return audioSource;  // all busy: the one picked last is interrupted
}

void AudioController::PlayMusic() {
  if (isMute || music.empty()) return;
  if (track_ < 0) {
    // Once per run: the same track comes back whenever music plays again.
    if (pickTrack) {
      track_ = pickTrack(static_cast<int>(music.size()));
    } else {
      std::random_device rd;
      track_ = std::uniform_int_distribution<int>(0, static_cast<int>(music.size()) - 1)(rd);
    }
    // An index out of range falls back to the first track, so the lookup below stays inside the
    // list.
    if (track_ < 0 || track_ >= static_cast<int>(music.size())) track_ = 0;
  }
  AudioSource* s = GetFreeAudioSource();
  if (!s) return;
  s->clip = music[static_cast<size_t>(track_)];
  s->loop = true;
  s->Play();
}

void AudioController::PlayEffect(const AudioClipPtr& clip) {
  if (isMute) return;
  // Looping music holds its source, so with a pool of two an effect gets the other; a further
  // effect cuts off the earlier effect, whose source was picked last.
  AudioSource* s = GetFreeAudioSource();
  if (!s) return;
  ++effectsPlayed_;
  lastEffect_ = clip;
  s->clip = clip;
  s->loop = false;
  s->Play();
}

void AudioController::SetAllAudioSourceLevelsTo(float value) {
  for (AudioSource* s : audioSources) s->setVolume(value);
}

void AudioController::ButtonClickAudio() {
  isMute = !isMute;
  // Playing sources run on at volume 0, so running music is heard again as soon as the volume
  // returns to 1.
  SetAllAudioSourceLevelsTo(isMute ? 0.f : 1.f);
  Prefs().SetInt("soundOn", isMute ? 0 : 1);
  Prefs().Save();
}

}  // namespace lv
