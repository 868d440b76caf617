// Synthesises the client's sounds at start-up (no audio files ship): one short clip per effect
// and looping music tracks, as 16-bit stereo PCM.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace lv::sound {

// Names of the effect clips, one per AudioController effect.
inline const std::vector<std::string> kEffectNames = {"win",
                                                      "draw",
                                                      "lose",
                                                      "letter_placed",
                                                      "letter_taken",
                                                      "trashcan_opening",
                                                      "trashcan_closing",
                                                      "panelcan_opening",
                                                      "panelcan_closing",
                                                      "button_default"};

// The clip of that effect name (a short synthesised sound), or null for an unknown name.
AudioClipPtr MakeEffect(const std::string& name);
// Background music: `index` picks one of MusicTrackCount() tracks; each loops without a seam.
int MusicTrackCount();
// A set *cancel stops the synthesis early (null is returned).
AudioClipPtr MakeMusic(int index, const std::atomic<bool>* cancel = nullptr);

// The same track made a bar at a time, for a caller that spreads the work over frames.
class MusicSynthesis {
 public:
  explicit MusicSynthesis(int index);
  ~MusicSynthesis();
  MusicSynthesis(const MusicSynthesis&) = delete;
  MusicSynthesis& operator=(const MusicSynthesis&) = delete;
  // Synthesises the next bar; false once no bar is left.
  bool Step();
  // The track (the bars not made yet are made first); call once.
  AudioClipPtr Finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace lv::sound
