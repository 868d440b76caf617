// A popup that offers one paid action: a title, a description, a picture and the price button.
// The action closes the popup itself (the popup stays up when the player is sent to the shop).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "economy/ButtonPurchaseHandler.h"
#include "screens/PanelHandler.h"

namespace lv {

class Image;
class Text;

class PanelHandlerSinglePurchasePopup : public PanelHandler {
 public:
  static PanelHandlerSinglePurchasePopup* Instance();

  Text* textTitle = nullptr;
  Text* textDescription = nullptr;
  Image* imageItem = nullptr;
  ButtonPurchaseHandler* buttonPurchase = nullptr;

  // `image`: the picture's sprite name. `function` runs when the player pays.
  void ShowPanel(ButtonPurchaseHandler::Currency currency, const std::string& title,
                 const std::string& description, int32_t amount, const std::string& image,
                 const std::string& textConfirm, std::function<void()> function);
  void ButtonClickClose();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
};

}  // namespace lv
