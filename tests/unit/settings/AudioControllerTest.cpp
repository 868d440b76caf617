/*
 * Drives the audio controller on a silent backend with a stepped clock, so clips end when the test
 * moves time on. start() builds an engine, puts players, controller and clips on a persistent
 * element and runs the first frame, in which the controller takes up the stored sound setting and,
 * if sound is on, starts a track. Tests then switch the sound, play effects and look at which
 * player holds which clip. The setting lives in the preferences, so a stored value must be written
 * before start(), and TearDown deletes it again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/Audio.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Preferences.h"
#include "settings/AudioController.h"

namespace lv {
namespace {

// Makes a clip of constant samples. Its length decides how long a player stays busy, and its name
// is how tests recognise it.
AudioClipPtr Clip(const std::string& name, double seconds) {
  return std::make_shared<AudioClip>(
      name, std::vector<int16_t>(static_cast<size_t>(seconds * AudioClip::kRate) * 2, 100));
}

// The controller on the silent backend with a stepped clock: players are busy for their clip's length.
struct AudioWorld : ::testing::Test {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  AudioController* audio = nullptr;
  int picks = 0;
  bool defaultPick = false;

  void SetUp() override {
    Audio::Open(true);
    ResetAllSingletonsForTesting();  // the previous test's engine ended the last instance
  }
  void TearDown() override {
    // The engine goes first, and its audio sources with it, while the audio backend is still open.
    engine.reset();
    Audio::Close();
    Prefs().DeleteKey("soundOn");
  }
  void start(int players = 2, int tracks = 2) {
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    engine->start();
    SceneManager::Register("A", [](Element&) {});
    SceneManager::LoadScene("A");
    Element* e = engine->persistentRoot()->AddChild("AudioController");
    for (int i = 0; i < players; ++i) e->add<AudioSource>();
    audio = e->add<AudioController>();
    // Clips and the pick must be in place before the frame at the end, because that frame picks
    // and starts the music.
    for (int i = 0; i < tracks; ++i) audio->music.push_back(Clip("music_" + std::to_string(i), 20));
    audio->clipWin = Clip("win", 1);
    audio->clipButtonDefault = Clip("button", 0.1);
    audio->clipLose = Clip("lose", 1);
    if (!defaultPick)
      audio->pickTrack = [this](int count) {
        ++picks;
        // Picks the last track, so the choice is known: with three tracks it is index 2. The count
        // shows how often a pick was made.
        return count - 1;
      };
    engine->advance(1.0 / 60);
  }
  AudioSource* musicPlayer() const {
    // rfind from position 0 matches only at the start of the name, so this finds a player with a
    // music clip and passes over effects.
    for (auto* s : audio->audioSources)
      if (s->isPlaying() && s->playingClip() && s->playingClip()->name().rfind("music", 0) == 0) return s;
    return nullptr;
  }
};

TEST_F(AudioWorld, StartsWithSoundAndMusicWhenNothingIsStored) {
  Prefs().DeleteKey("soundOn");
  start();
  EXPECT_FALSE(audio->isMute);
  ASSERT_NE(musicPlayer(), nullptr);
  EXPECT_TRUE(musicPlayer()->loop);
  EXPECT_EQ(AudioController::Instance(), audio);
}

TEST_F(AudioWorld, SwitchingOffAndOnKeepsTheSameTrackPlaying) {
  start();
  AudioSource* player = musicPlayer();
  ASSERT_NE(player, nullptr);
  const AudioClipPtr track = player->playingClip();
  audio->ButtonClickAudio();
  EXPECT_TRUE(audio->isMute);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(Prefs().GetInt("soundOn", -1), 0);
  for (auto* s : audio->audioSources) EXPECT_EQ(s->volume(), 0);
  EXPECT_TRUE(player->isPlaying()) << "muting does not stop the music";
  audio->PlayWin();
  EXPECT_EQ(audio->audioSources[1]->isPlaying(), false) << "nothing new starts while muted";
  // The track lasts 20 seconds, so after 30 it would have ended if it did not loop.
  engine->advanceFor(30, 0.5);  // longer than the track: it loops
  audio->ButtonClickAudio();
  EXPECT_FALSE(audio->isMute);
  EXPECT_EQ(Prefs().GetInt("soundOn", -1), 1);
  for (auto* s : audio->audioSources) EXPECT_EQ(s->volume(), 1);
  EXPECT_EQ(musicPlayer(), player);
  EXPECT_EQ(player->playingClip(), track);
}

TEST_F(AudioWorld, AnEffectWithEveryPlayerBusyInterruptsThePlayerPickedLast) {
  start(2);
  audio->PlayWin();  // second player
  AudioSource* winPlayer = audio->audioSource;
  ASSERT_NE(winPlayer, musicPlayer());
  audio->PlayLose();  // both busy: replaces the win
  EXPECT_EQ(audio->audioSource, winPlayer);
  EXPECT_EQ(winPlayer->playingClip(), audio->clipLose);
  ASSERT_NE(musicPlayer(), nullptr) << "the music goes on";
  // The lose clip lasts one second, so 1.5 seconds frees its player while the 20 second track is
  // still going.
  engine->advanceFor(1.5, 0.1);
  audio->PlayButtonClick();  // the effect ended: that player is free again
  EXPECT_EQ(audio->audioSource, winPlayer);
  EXPECT_EQ(winPlayer->playingClip(), audio->clipButtonDefault);
}

TEST_F(AudioWorld, TheTrackIsPickedOncePerStart) {
  start(2, 3);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(audio->musicTrack(), 2);
  // With the music stopped, PlayMusic has to start it again, and it must take the track already
  // picked instead of picking anew.
  musicPlayer()->Stop();
  audio->PlayMusic();
  audio->PlayMusic();
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(musicPlayer()->playingClip(), audio->music[2]);
}

TEST_F(AudioWorld, ASingleTrackAlwaysPlaysWithTheDefaultPick) {
  defaultPick = true;  // the uniform pick
  start(2, 1);
  ASSERT_NE(musicPlayer(), nullptr);
  EXPECT_EQ(musicPlayer()->playingClip(), audio->music[0]);
}

TEST_F(AudioWorld, StartedMutedThereIsNoMusicUntilTheNextStart) {
  // Written before start(), because the setting is taken up in the first frame.
  Prefs().SetInt("soundOn", 0);
  start();
  EXPECT_TRUE(audio->isMute);
  EXPECT_EQ(musicPlayer(), nullptr);
  audio->ButtonClickAudio();
  EXPECT_FALSE(audio->isMute);
  EXPECT_EQ(musicPlayer(), nullptr) << "unmuting does not start the music";
  audio->PlayWin();
  EXPECT_TRUE(audio->audioSource->isPlaying()) << "effects play again";
}

TEST_F(AudioWorld, ASecondControllerRemovesItself) {
  start();
  Element* e = engine->sceneRoot()->AddChild("Another");
  // Held weakly because the second controller is destroyed in the next frame, and a plain pointer
  // would dangle.
  Weak<AudioController> second = e->add<AudioController>();
  engine->advance(1.0 / 60);
  EXPECT_EQ(AudioController::Instance(), audio);
  EXPECT_EQ(second.get(), nullptr);
}

}  // namespace
}  // namespace lv
