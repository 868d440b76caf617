#include "economy/PanelHandlerSinglePurchasePopup.h"

#include "core/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerSinglePurchasePopup* PanelHandlerSinglePurchasePopup::Instance() {
  return SingleInstance<PanelHandlerSinglePurchasePopup>::Get();
}

void PanelHandlerSinglePurchasePopup::Awake() {
  if (!SingleInstance<PanelHandlerSinglePurchasePopup>::Claim(this)) duplicate_ = true;
}

void PanelHandlerSinglePurchasePopup::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerSinglePurchasePopup>::Release(this);
}

void PanelHandlerSinglePurchasePopup::Start() {
  PanelFader::Start();
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerSinglePurchasePopup::ShowPanel(ButtonPurchaseHandler::Currency currency,
                                                const std::string& title, const std::string& description,
                                                int32_t amount, const std::string& image,
                                                const std::string& textConfirm,
                                                std::function<void()> function) {
  OpenFaded();
  if (textTitle) textTitle->text = title;
  if (textDescription) textDescription->text = description;
  if (imageItem) imageItem->setSprite(image);
  if (buttonPurchase) buttonPurchase->init(currency, amount, textConfirm, std::move(function));
}

void PanelHandlerSinglePurchasePopup::ButtonClickClose() { FadeOutPanels(); }

}  // namespace lv
