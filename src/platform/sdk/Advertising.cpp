/*
 * Holds the process's one advertising provider; Provider() makes the desktop one whenever the slot
 * is empty, also after a Shutdown.
 */
#include "platform/sdk/Advertising.h"

#include "platform/sdk/DesktopAds.h"

namespace lv {
namespace {

std::unique_ptr<AdsProvider>& Slot() {
  static std::unique_ptr<AdsProvider> provider;
  return provider;
}

}  // namespace

AdsProvider& Advertisement::Provider() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<DesktopAdsProvider>(DesktopAdsProvider::OptionsFromSettings());
  return *slot;
}

void Advertisement::SetProvider(std::unique_ptr<AdsProvider> provider) {
  auto& slot = Slot();
  if (slot) slot->Shutdown();
  slot = std::move(provider);
}

// Reads the slot directly, so that asking does not create a provider.
bool Advertisement::isShowing() { return Slot() && Slot()->IsShowing(); }

void Advertisement::Shutdown() { SetProvider(nullptr); }

}  // namespace lv
