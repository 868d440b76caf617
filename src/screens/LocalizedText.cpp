#include "screens/LocalizedText.h"

#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/Localization.h"
#include "platform/engine/Element.h"
#include "platform/ui/Text.h"

namespace lv {

LocalizedText* LocalizedText::Attach(Text* text, std::string key) {
  if (!text || !text->element()) return nullptr;
  auto* l = text->element()->add<LocalizedText>();
  l->text = text;
  l->key = std::move(key);
  l->Refresh();
  return l;
}

void LocalizedText::Refresh() {
  if (text && !key.empty()) text->text = Localization::Text(key);
}

void LocalizedText::Awake() {
  languageChanged_ = EventManager::Subscribe(ClientAction::LANGUAGE_CHANGED().Value,
                                             EventListener::Of(this, &LocalizedText::Refresh));
}

}  // namespace lv
