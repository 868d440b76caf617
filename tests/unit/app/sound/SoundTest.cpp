#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/sound/SoundFactory.h"

namespace lv {
namespace {

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double acc = 0;
  for (size_t i = from; i < to; ++i) acc += static_cast<double>(s[i]) * s[i];
  return std::sqrt(acc / std::max<size_t>(1, to - from));
}

TEST(Sound, EveryEffectIsAShortAudibleClip) {
  for (const auto& name : sound::kEffectNames) {
    SCOPED_TRACE(name);
    auto clip = sound::MakeEffect(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.05);
    EXPECT_LT(clip->length(), 2.0);
    EXPECT_GT(Rms(clip->samples(), 0, clip->samples().size()), 300);
  }
  EXPECT_EQ(sound::MakeEffect("nope"), nullptr);
}

TEST(Sound, MusicLoopsWithoutAJump) {
  ASSERT_GE(sound::MusicTrackCount(), 1);
  for (int i = 0; i < sound::MusicTrackCount(); ++i) {
    auto track = sound::MakeMusic(i);
    ASSERT_NE(track, nullptr);
    EXPECT_GT(track->length(), 10);
    const auto& s = track->samples();
    // The end flows into the start: the step across the seam is no larger than typical steps.
    const int jumpL = std::abs(s[0] - s[s.size() - 2]), jumpR = std::abs(s[1] - s[s.size() - 1]);
    EXPECT_LT(std::max(jumpL, jumpR), 4000);
    EXPECT_GT(Rms(s, 0, s.size()), 500);
  }
}

// The page makes the music a bar per frame: the track is the one made in one go, and a set cancel
// flag stops the one-go synthesis before it is done.
TEST(Sound, MusicMadeABarAtATimeIsTheSameTrack) {
  for (int i = 0; i < sound::MusicTrackCount(); ++i) {
    SCOPED_TRACE(i);
    sound::MusicSynthesis synthesis(i);
    int steps = 1;
    while (synthesis.Step()) ++steps;
    EXPECT_GT(steps, 1);
    auto sliced = synthesis.Finish();
    auto whole = sound::MakeMusic(i);
    ASSERT_NE(sliced, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(sliced->name(), whole->name());
    EXPECT_TRUE(sliced->samples() == whole->samples());
  }
  const std::atomic<bool> cancelled{true};
  EXPECT_EQ(sound::MakeMusic(0, &cancelled), nullptr);
}

}  // namespace
}  // namespace lv
