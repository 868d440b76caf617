// Creates the long-lived AudioController with its pool of players and the synthesised clips.
// The music tracks are synthesised on a worker thread (in the page, which has no threads, a bar
// per frame on the main thread) and handed to the controller when ready (a fraction of a second
// after start); effects are ready at once.
#pragma once

namespace lv {
class AudioController;
class Engine;
}  // namespace lv

namespace lv::app {

inline constexpr int kAudioPlayers = 4;

AudioController* CreateAudioController(Engine& engine);
// Waits for the music synthesis to finish (before the process ends).
void JoinSoundWorker();

}  // namespace lv::app
