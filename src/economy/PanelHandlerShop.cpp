#include "economy/PanelHandlerShop.h"

#include <algorithm>
#include <cmath>

#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataShopItem.h"
#include "economy/ButtonPurchaseHandler.h"
#include "net/ServerRequest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandler.h"

namespace lv {

namespace {

// A card's texts: the price on its buy button, then its own texts in child order: the name,
// then the description.
void WordCard(Element& card, const DataShopItem& pack) {
  if (Element* buy = card.find("ButtonBuy")) {
    if (Text* price = buy->getInChildren<Text>(true)) price->text = pack.price;
  }
  int texts = 0;
  for (size_t i = 0; i < card.childCount() && texts < 2; ++i) {
    if (Text* t = card.child(i)->get<Text>()) t->text = texts++ == 0 ? pack.name : pack.description;
  }
}

}  // namespace

PanelHandlerShop::Hooks& PanelHandlerShop::hooks() {
  static Hooks wired;
  return wired;
}

PanelHandlerShop* PanelHandlerShop::Instance() { return SingleInstance<PanelHandlerShop>::Get(); }

void PanelHandlerShop::Awake() {
  if (!SingleInstance<PanelHandlerShop>::Claim(this)) duplicate_ = true;
}

void PanelHandlerShop::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerShop>::Release(this);
}

void PanelHandlerShop::Start() {
  if (duplicate_) return;
  if (panelGoldPackItemsGrid) {
    for (size_t i = 0; i < panelGoldPackItemsGrid->childCount(); ++i)
      panelGoldPackItemsGrid->child(i)->SetActive(false);
  }
  // Hidden until shown, unless it was shown before its first frame.
  if (!showRequested_) HidePanel();
}

bool PanelHandlerShop::isShown() const { return panelBase && panelBase->activeInHierarchy(); }

void PanelHandlerShop::ShowPanel() {
  showRequested_ = true;
  // Shown by the bottom bar: its back leads to the lobby.
  if (!returnTo_) fromPriceButton_ = false;
  if (panelBase) panelBase->SetActive(true);
  if (hooks().showScreen) hooks().showScreen();
  if (!isInstantiated) BuildCards();
  WordTexts();
}

void PanelHandlerShop::WordTexts() {
  if (textTitle) textTitle->text = Localization::SHOP();
  if (goldPacksTitle) goldPacksTitle->text = Localization::GOLD_SHOP_TITLE();
  GlobalData* g = GlobalData::Instance();
  if (!g) return;
  for (DataShopItem& pack : g->shopItemsListGoldPacks) pack.WordAsGoldPack();
  for (const Card& c : cards_) {
    auto pack = std::find_if(g->shopItemsListGoldPacks.begin(), g->shopItemsListGoldPacks.end(),
                             [&c](const DataShopItem& p) { return p.storeKey == c.key; });
    if (pack == g->shopItemsListGoldPacks.end() || !c.root) continue;
    WordCard(*c.root, *pack);
  }
}

void PanelHandlerShop::HidePanel() {
  if (panelBase) panelBase->SetActive(false);
  // Left by any way: a later opening starts afresh.
  returnTo_.reset();
  returnPopup_.reset();
  fromPriceButton_ = false;
}

void PanelHandlerShop::FadeOutPanels() {
  if (hooks().coverFadeIn) hooks().coverFadeIn();
}

void PanelHandlerShop::OpenFrom(ButtonPurchaseHandler& from) {
  returnTo_ = &from;
  fromPriceButton_ = true;
  // The popup that holds the price button steps aside for the shop and waits for the player.
  PanelFader* popup = from.element() ? from.element()->getInParent<PanelFader>() : nullptr;
  returnPopup_ = popup && popup->isShown() ? popup : nullptr;
  if (PanelFader* p = returnPopup_.get()) p->HidePanel();
  if (hooks().openFrom) {
    hooks().openFrom(from);
  } else {
    ShowPanel();
  }
}

void PanelHandlerShop::Back() {
  Weak<ButtonPurchaseHandler> from = returnTo_;
  Weak<PanelFader> popup = returnPopup_;
  const bool fromPriceButton = fromPriceButton_;
  returnTo_.reset();
  returnPopup_.reset();
  fromPriceButton_ = false;
  if (hooks().back) {
    hooks().back(fromPriceButton);
  } else {
    HidePanel();
  }
  if (!fromPriceButton) return;
  if (PanelFader* p = popup.get()) p->OpenFaded();
  // Gold bought meanwhile may now cover the price.
  if (ButtonPurchaseHandler* b = from.get()) b->Refresh();
}

std::string PanelHandlerShop::PackSprite(const std::string& key) const {
  static const std::map<std::string, std::string PanelHandlerShop::*> kPictures = {
      {"GOLD_BY_GEM_T1", &PanelHandlerShop::spriteGoldByBem_T1},
      {"GOLD_BY_GEM_T2", &PanelHandlerShop::spriteGoldByBem_T2},
      {"GOLD_BY_GEM_T3", &PanelHandlerShop::spriteGoldByBem_T3},
  };
  auto it = kPictures.find(key);
  return it == kPictures.end() ? spriteEmpty : this->*(it->second);
}

void PanelHandlerShop::BuildCards() {
  GlobalData* g = GlobalData::Instance();
  const std::vector<DataShopItem> packs = g ? g->shopItemsListGoldPacks : std::vector<DataShopItem>{};
  if (panelGoldPackItemsGrid && cardTemplate) {
    for (const DataShopItem& pack : packs) {
      Element* card = Instantiate(cardTemplate, *panelGoldPackItemsGrid, "ShopCard");
      card->rt.localScale = {1, 1};
      Card entry{pack.storeKey, card, nullptr};
      if (Element* buy = card->find("ButtonBuy")) {
        entry.buy = buy->get<Button>();
        if (entry.buy) {
          const std::string key = pack.storeKey;
          entry.buy->onClick.AddListener(BindAlive(this, [this, key] { BuyPack(key); }));
        }
      }
      if (Element* picture = card->find("ItemImageContainer/PanelImage/ItemImage")) {
        if (Image* image = picture->get<Image>()) image->setSprite(PackSprite(pack.storeKey));
      }
      WordCard(*card, pack);
      card->SetActive(true);
      cards_.push_back(entry);
    }
  }
  const auto rows = static_cast<int32_t>((packs.size() + 2) / 3);
  baseScrollingLayoutHeight += static_cast<int32_t>(cardHeight * static_cast<float>(rows));
  if (panelShopItemsBaseScroll) {
    // The content hangs from the top of the view, as tall as its sections.
    RectTransform& rt = panelShopItemsBaseScroll->rt;
    rt.sizeDelta.y = static_cast<float>(baseScrollingLayoutHeight);
    rt.anchoredPosition = {0, 0};
  }
  if (scroll) scroll->setVerticalNormalizedPosition(1);
  isInstantiated = true;
}

void PanelHandlerShop::SetBuying(const std::string& key, bool buying) {
  for (Card& c : cards_) {
    if (c.key == key && c.buy) c.buy->interactable = !buying;
  }
}

void PanelHandlerShop::BuyPack(const std::string& key) {
  // A finger's double tap is one press, however fast the reply to the first came back.
  for (Card& c : cards_) {
    if (c.key == key && !c.press.Accept()) return;
  }
  // One purchase of a pack at a time: a second tap while the first is on its way is not a
  // second purchase.
  SetBuying(key, true);
  SendRequest(hooks().request, ServerRequest::PURCHASE_WITH_GEM(), Json{{"itemtype", key}},
              BindAlive(this,
                        [this, key](const Json& reply) {
                          if (log::Enabled()) log::Line("PURCHASE_WITH_GEM : " + json::Dump(reply));
                          SetBuying(key, false);
                          // The request layer has taken the new balances from data.player.
                          EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
                        }),
              BindAlive(this, [this, key](const std::string&) { SetBuying(key, false); }));
}

}  // namespace lv
