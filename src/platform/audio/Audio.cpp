/*
 * Plays clips through SDL_mixer, or only keeps time when there is no device. One shared state
 * holds the backend, the clock and the mixer channels in use. A source claims a channel when it is
 * built and gives it back when it is destroyed, so two sources do not cut each other off.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace lv {

namespace {
constexpr int kMaxChannels = 32;

struct State {
  bool open = false;
  bool silent = true;
  std::string name = "silent";
  std::function<double()> clock;
  std::set<int> usedChannels;
};

State& S() {
  static State s;
  return s;
}
}  // namespace

bool Audio::Open(bool forceSilent) {
  State& s = S();
  // A repeated call changes nothing, whatever forceSilent says, until Close() has run.
  if (s.open) return !s.silent;
  s.open = true;
  s.silent = true;
  s.name = "silent";
  const char* env = std::getenv("LETTROVEX_AUDIO");
  if (forceSilent || (env && std::strcmp(env, "silent") == 0)) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // No changes allowed: SDL converts, so the clips' 44.1 kHz stereo 16-bit data plays as is.
  if (Mix_OpenAudioDevice(AudioClip::kRate, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) != 0) {
    // Undone here because Close() skips SDL for a silent backend.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Must cover every index a source can claim, 0 to 31.
  Mix_AllocateChannels(kMaxChannels);
  s.silent = false;
  s.name = "sdl_mixer";
  return true;
}

void Audio::Close() {
  State& s = S();
  if (!s.open) return;
  if (!s.silent) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.open = false;
  s.silent = true;
  s.name = "silent";
}

bool Audio::isOpen() { return S().open; }
bool Audio::isSilent() { return S().silent; }
const std::string& Audio::backendName() { return S().name; }

void Audio::SetClock(std::function<double()> now) { S().clock = std::move(now); }

double Audio::Now() {
  if (S().clock) return S().clock();
  if (Engine::current()) return Time::realtimeSinceStartup();
  return SDL_GetTicks64() / 1000.0;
}

AudioSource::AudioSource() {
  auto& used = S().usedChannels;
  channel_ = -1;
  // Takes the lowest free channel. With all 32 taken channel_ stays -1, and the source is unheard
  // but still timed.
  for (int c = 0; c < kMaxChannels; ++c)
    if (!used.count(c)) {
      channel_ = c;
      used.insert(c);
      break;
    }
}

AudioSource::~AudioSource() {
  Stop();
  if (channel_ >= 0) S().usedChannels.erase(channel_);
}

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.f, 1.f);
  if (!Audio::isSilent() && channel_ >= 0)
    Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  playing_ = clip;
  startedAt_ = Audio::Now();
  if (!Audio::isSilent() && channel_ >= 0) {
    if (Mix_Chunk* chunk = clip->chunk()) {
      // Set again here because setVolume() skips the mixer while silent, and an earlier owner may
      // have left another volume on the channel.
      Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
      Mix_PlayChannel(channel_, chunk, loop ? -1 : 0);
    }
  }
}

void AudioSource::Stop() {
  if (!playing_) return;
  if (!Audio::isSilent() && channel_ >= 0) Mix_HaltChannel(channel_);
  // Released only after the halt: playing_ keeps alive the samples the mixer reads.
  playing_.reset();
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (!Audio::isSilent() && channel_ >= 0) return Mix_Playing(channel_) != 0;
  // Without a channel the clock decides: a clip of 88200 frames lasts 2 s, so started at 5.0 it is
  // busy until 7.0. A looping one is busy until Stop().
  return loop || Audio::Now() - startedAt_ < playing_->length();
}

}  // namespace lv
