// The offer to swap one rack letter for a new one, paid in gold through the price button; the
// price grows with every change. Also the request that makes the change and what its reply
// updates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/Requester.h"
#include "platform/services/JsonUtil.h"
#include "screens/PanelHandler.h"

namespace lv {

class ButtonPurchaseHandler;
class CanvasGroup;
class Element;
class Text;

class PanelHandlerChangeLetterPopup : public PanelHandler {
 public:
  using Json = nlohmann::ordered_json;
  static PanelHandlerChangeLetterPopup* Instance();

  struct Hooks {
    // Sends a request; unset: the request layer (SocketController::Request).
    Requester request;
    // The change's answer was lost with the connection (the server may have made it): the
    // board screen reads the rack again.
    std::function<void()> resynchroniseRack;
    // The board screen's rack update after the letter of a slot was changed.
    std::function<void(int32_t index)> updatePlayerLetters;
    // The board screen's counter and price of the next change.
    std::function<void()> updateRecycleCost;
    // The bin's sound as the offer opens (true) and closes (false); unset: silence.
    std::function<void(bool opening)> playBinSound;
  };
  static Hooks& hooks();

  Text* textFieldTitle = nullptr;
  Text* textFieldMain = nullptr;
  Text* textFieldLetter = nullptr;
  Text* textFieldPoint = nullptr;
  ButtonPurchaseHandler* buttonPurchase = nullptr;
  std::function<void()> functionPositive;

  // The price of the next change in gold: CH_LTR + recycle × CH_LTR_INC.
  static int32_t ChangePrice();
  // Shows the standard offer for the rack letter in slot `index`; paying sends the change.
  static void OfferLetterChange(const std::string& letter, int32_t index);
  // Sends "CH_PL" for rack slot `index` of the board being played.
  static void ChangePlayerLetter(int32_t index);
  // What the reply of "CH_PL" changes: rack, board screen, gold, counter.
  static void OnChangePlayerLetter(int32_t index, int32_t price, const Json& reply);

  void ShowPanel(const std::string& textTitle, const std::string& textMain, const std::string& textLetter,
                 int32_t amount, std::function<void()> functionPositive);
  void ButtonClose();
  // Closes the offer: after the change was paid for, or when the player declines.
  void Close();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
};

// Builds the popup under `parent` (hidden) and returns its controller.
PanelHandlerChangeLetterPopup* BuildChangeLetterPopup(Element& parent);

}  // namespace lv
