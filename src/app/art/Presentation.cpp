#include "app/art/Presentation.h"

#include <algorithm>
#include <cmath>

#include "app/art/SpriteFactory.h"
#include "app/sound/SoundSetup.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/render/Fonts.h"
#include "platform/render/SdlBackends.h"
#include "platform/render/TextRenderer.h"

namespace lv::app {

void RegisterPresentationBackends() { RegisterSdlBackends(); }

void StartPresentation(Engine& engine, bool headless) {
  // Art is drawn at the density of the screen (rounded up a little, so a slightly larger
  // window stays sharp). Without drawing there is nothing to draw it for.
  if (engine.backend().draws()) art::BuildArt(std::clamp(std::ceil(engine.canvas().scale * 4) / 4, 1.f, 4.f));
  Audio::Open(headless);
  CreateAudioController(engine);
}

void StopPresentation() {
  JoinSoundWorker();
  Audio::Close();
  TextRenderer::ClearCache();
}

}  // namespace lv::app
