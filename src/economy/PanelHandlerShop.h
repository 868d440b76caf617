// The shop: gold packs bought with gems, one card per pack of the game parameters, three to a
// row. Reached from the bottom bar and from every price button whose balance is short; its back
// button (and the back key) leads back to where the player came from.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "economy/OnePress.h"
#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Prefab.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class Button;
class ButtonPurchaseHandler;
class PanelFader;
class Element;
class ScrollRect;
class Text;

class PanelHandlerShop : public Behaviour {
 public:
  using Json = nlohmann::ordered_json;
  static PanelHandlerShop* Instance();

  // How this shop comes and goes in its scene, set by the scene that builds it.
  struct Hooks {
    Requester request;  // the purchases; unset: the request layer
    // After the root is shown: the screen manager's current screen, the cover fading away.
    std::function<void()> showScreen;
    // FadeOutPanels: the cover fades in over the screens.
    std::function<void()> coverFadeIn;
    // A price button sent the player here: bring the shop up over what is shown.
    std::function<void(ButtonPurchaseHandler& from)> openFrom;
    // The back button and the back key: leave the shop, for the screen it was opened from when
    // a price button sent the player here.
    std::function<void(bool fromPriceButton)> back;
  };
  static Hooks& hooks();

  Element* panelBase = nullptr;
  Element* panelShopItemsBaseScroll = nullptr;  // the scrolling content
  ScrollRect* scroll = nullptr;
  Element* panelGoldPackItemsGrid = nullptr;
  Text* goldPacksTitle = nullptr;
  Text* textTitle = nullptr;  // the header's title
  Prefab cardTemplate;
  int32_t baseScrollingLayoutHeight = 135;
  float cardHeight = 225;
  bool isInstantiated = false;
  std::string spriteGoldByBem_T1 = "shop_gold_t1";
  std::string spriteGoldByBem_T2 = "shop_gold_t2";
  std::string spriteGoldByBem_T3 = "shop_gold_t3";
  std::string spriteEmpty = "shop_empty";

  void ShowPanel();
  void HidePanel();
  void FadeOutPanels();
  // A price button whose balance was short: the popup that holds it gives way, the shop comes
  // up, and its back leads back there.
  void OpenFrom(ButtonPurchaseHandler& from);
  // Leaves the shop (back button, back key). When a price button sent the player here, its popup
  // comes back and the button is set up again against the new balance.
  void Back();
  bool isShown() const;

  // The buy button of a card: "P_W_G" for the pack; the button waits for the reply, and a tap
  // within 300 ms of the one before is the same press.
  void BuyPack(const std::string& key);
  // The picture of a pack key (spriteEmpty for a key this client does not know).
  std::string PackSprite(const std::string& key) const;

  struct Card {
    std::string key;
    Element* root = nullptr;
    Button* buy = nullptr;
    OnePress press;
  };
  const std::vector<Card>& cards() const { return cards_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void BuildCards();
  // Every text the shop shows, in the current language (on every show: after a language
  // switch the shop reads in the new language).
  void WordTexts();
  void SetBuying(const std::string& key, bool buying);
  std::vector<Card> cards_;
  Weak<ButtonPurchaseHandler> returnTo_;
  Weak<PanelFader> returnPopup_;
  bool fromPriceButton_ = false;
  bool showRequested_ = false;
  bool duplicate_ = false;
};

// Builds the shop under `parent` (hidden until shown). `overScene`: it lies over another screen
// (a game) and brings its own background.
PanelHandlerShop* BuildPanelHandlerShop(Element& parent, bool overScene);

}  // namespace lv
