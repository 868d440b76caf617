#include "app/sound/SoundSetup.h"

#include <atomic>
#include <thread>

#include "app/automation/Automation.h"
#include "app/sound/SoundFactory.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "settings/AudioController.h"

namespace lv::app {

namespace {
std::atomic<bool> gCancel{false};
// Joined at exit too, whatever path main() takes out.
struct Worker {
  std::thread thread;
  ~Worker() {
    gCancel = true;
    if (thread.joinable()) thread.join();
  }
};
std::thread& SoundWorker() {
  static Worker w;
  return w.thread;
}

// Hands the made tracks to the controller; the music starts with the first set.
void DeliverMusic(AudioController* controller, const std::vector<AudioClipPtr>& tracks) {
  if (!controller) return;
  const bool first = controller->music.empty();
  controller->music = tracks;
  if (first) controller->PlayMusic();
}

#ifdef __EMSCRIPTEN__
// The page has no threads: the tracks are made a bar per frame on the main thread.
CoroutineTask SynthesiseMusicInFrames(Weak<AudioController> target) {
  std::vector<AudioClipPtr> tracks;
  for (int i = 0; i < sound::MusicTrackCount(); ++i) {
    sound::MusicSynthesis synthesis(i);
    while (synthesis.Step()) co_await Wait::NextFrame();
    co_await Wait::NextFrame();
    tracks.push_back(synthesis.Finish());
  }
  DeliverMusic(target.get(), tracks);
}
#endif
}  // namespace

void JoinSoundWorker() {
  gCancel = true;
  if (SoundWorker().joinable()) SoundWorker().join();
  gCancel = false;
}

AudioController* CreateAudioController(Engine& engine) {
  // Looked up rather than asked for: Instance() would make an empty one.
  if (auto* existing = engine.persistentRoot()->getInChildren<AudioController>(true)) return existing;
  Element* holder = engine.persistentRoot()->AddChild("AudioController");
  for (int i = 0; i < kAudioPlayers; ++i) holder->add<AudioSource>();
  auto* c = holder->add<AudioController>();
  c->clipWin = sound::MakeEffect("win");
  c->clipDraw = sound::MakeEffect("draw");
  c->clipLose = sound::MakeEffect("lose");
  c->clipLetterPlaced = sound::MakeEffect("letter_placed");
  c->clipLetterTaken = sound::MakeEffect("letter_taken");
  c->clipTrashcanOpening = sound::MakeEffect("trashcan_opening");
  c->clipTrashcanClosing = sound::MakeEffect("trashcan_closing");
  c->clipPanelcanOpening = sound::MakeEffect("panelcan_opening");
  c->clipPanelcanClosing = sound::MakeEffect("panelcan_closing");
  c->clipButtonDefault = sound::MakeEffect("button_default");
#ifdef __EMSCRIPTEN__
  c->StartCoroutine(SynthesiseMusicInFrames(Weak<AudioController>(c)));
#else
  JoinSoundWorker();
  SoundWorker() = std::thread([target = Weak<AudioController>(c)] {
    auto tracks = std::make_shared<std::vector<AudioClipPtr> >();
    for (int i = 0; i < sound::MusicTrackCount(); ++i) {
      AudioClipPtr t = sound::MakeMusic(i, &gCancel);
      if (!t) return;  // shutting down
      tracks->push_back(std::move(t));
    }
    RunOnMainThread([target, tracks] { DeliverMusic(target.get(), *tracks); });
  });
#endif
  automation::RegisterState("audio", [controller = Weak<AudioController>(c)] {
    automation::Json j = automation::Json::object();
    AudioController* a = controller.get();
    if (!a) return j;
    j["mute"] = a->isMute;
    j["backend"] = Audio::backendName();
    j["musicTrack"] = a->musicTrack();
    int playing = 0;
    for (auto* s : a->audioSources) playing += s->isPlaying() ? 1 : 0;
    j["playing"] = playing;
    j["effects"] = a->effectsPlayed();
    j["lastEffect"] = a->lastEffect() ? a->lastEffect()->name() : "";
    return j;
  });
  return c;
}

}  // namespace lv::app
