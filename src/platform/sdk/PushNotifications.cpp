/*
 * Keeps the process's one push provider in a function-local static that all the accessors share;
 * Provider() fills it when empty, so a call after Shutdown() builds a fresh desktop provider.
 */
#include "platform/sdk/PushNotifications.h"

#include "platform/sdk/DesktopPush.h"

namespace lv {
namespace {

std::unique_ptr<PushProvider>& Slot() {
  static std::unique_ptr<PushProvider> provider;
  return provider;
}

}  // namespace

PushProvider& PushNotifications::Provider() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<DesktopPushProvider>(DesktopPushProvider::OptionsFromSettings());
  return *slot;
}

PushProvider* PushNotifications::Existing() { return Slot().get(); }

void PushNotifications::SetProvider(std::unique_ptr<PushProvider> provider) {
  auto& slot = Slot();
  // The old provider must stop its callbacks before the assignment below destroys it.
  if (slot) slot->Shutdown();
  slot = std::move(provider);
}

void PushNotifications::Shutdown() { SetProvider(nullptr); }

}  // namespace lv
