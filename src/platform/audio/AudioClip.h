// A sound clip: 16-bit stereo PCM at 44.1 kHz held in memory (synthesised at start-up or decoded).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace lv {

class AudioClip {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  AudioClip(std::string name, std::vector<int16_t> interleavedStereo);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  size_t frames() const { return samples_.size() / kChannels; }
  double length() const { return static_cast<double>(frames()) / kRate; }  // seconds

  // The mixer chunk over the samples (made on first use; null while no device is open).
  Mix_Chunk* chunk();
  // Forgets the chunk (the device closed).
  void releaseChunk();

 private:
  std::string name_;
  std::vector<int16_t> samples_;
  Mix_Chunk* chunk_ = nullptr;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace lv
