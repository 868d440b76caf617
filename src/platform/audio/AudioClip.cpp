/*
 * Owns a clip's samples and builds the mixer's view of them on demand.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <utility>

namespace lv {

AudioClip::AudioClip(std::string name, std::vector<int16_t> interleavedStereo)
    : name_(std::move(name)), samples_(std::move(interleavedStereo)) {
  // Keeps left and right paired: 5 values become 6, which is 3 frames.
  if (samples_.size() % 2) samples_.push_back(0);
}

AudioClip::~AudioClip() { releaseChunk(); }

Mix_Chunk* AudioClip::chunk() {
  if (!chunk_ && !samples_.empty()) {
    // The chunk points into our samples (allocated = 0): the clip outlives it.
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_.data()),
                               static_cast<Uint32>(samples_.size() * sizeof(int16_t)));
  }
  return chunk_;
}

void AudioClip::releaseChunk() {
  // Frees only the chunk's header; samples_ stays, so chunk() can build another.
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
}

}  // namespace lv
