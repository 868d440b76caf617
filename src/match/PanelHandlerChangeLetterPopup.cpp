#include "match/PanelHandlerChangeLetterPopup.h"

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "economy/ButtonPurchaseHandler.h"
#include "match/DataBoard.h"
#include "net/ServerRequest.h"
#include "net/SocketController.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Tween.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerChangeLetterPopup* PanelHandlerChangeLetterPopup::Instance() {
  return SingleInstance<PanelHandlerChangeLetterPopup>::Get();
}

PanelHandlerChangeLetterPopup::Hooks& PanelHandlerChangeLetterPopup::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerChangeLetterPopup::Awake() { SingleInstance<PanelHandlerChangeLetterPopup>::Claim(this); }

void PanelHandlerChangeLetterPopup::Start() {
  PanelFader::Start();
  // Hidden when it first runs, unless it was opened before its first frame.
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerChangeLetterPopup::OnDestroy() {
  SingleInstance<PanelHandlerChangeLetterPopup>::Release(this);
}

int32_t PanelHandlerChangeLetterPopup::ChangePrice() {
  GlobalData* gd = GlobalData::Instance();
  const int32_t recycle = gd && gd->player ? gd->player->recycle : 0;
  return Constants::CH_LTR + recycle * Constants::CH_LTR_INC;
}

void PanelHandlerChangeLetterPopup::ShowPanel(const std::string& textTitle, const std::string& textMain,
                                              const std::string& textLetter, int32_t amount,
                                              std::function<void()> positive) {
  if (textFieldTitle) textFieldTitle->text = textTitle;
  if (textFieldMain) textFieldMain->text = textMain;
  if (textFieldLetter) textFieldLetter->text = textLetter;
  if (textFieldPoint) {
    const auto value = Constants::LetterPoint(GlobalData::currentLanguage, textLetter);
    textFieldPoint->text = value ? std::to_string(*value) : "";
  }
  functionPositive = std::move(positive);
  if (buttonPurchase) {
    buttonPurchase->init(ButtonPurchaseHandler::Currency::Gold, amount, Localization::PURCHASE(),
                         BindAlive(this, [this] {
                           if (functionPositive) functionPositive();
                           FadeOutPanels();
                         }));
  }
  if (CanvasGroup* g = group()) g->alpha = 0;
  FadeInPanels();
}

void PanelHandlerChangeLetterPopup::ButtonClose() { FadeOutPanels(); }

void PanelHandlerChangeLetterPopup::OfferLetterChange(const std::string& letter, int32_t index) {
  PanelHandlerChangeLetterPopup* popup = Instance();
  if (!popup) {
    log::Debug("PanelHandlerChangeLetterPopup: no popup in this scene");
    return;
  }
  popup->ShowPanel(Localization::CHANGE_LETTER_TITLE(), Localization::CHANGE_LETTER_TEXT(), letter,
                   ChangePrice(), [index] { ChangePlayerLetter(index); });
}

void PanelHandlerChangeLetterPopup::ChangePlayerLetter(int32_t index) {
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player || !gd->board) return;
  const auto& letters = gd->player->letters;
  if (index < 0 || static_cast<size_t>(index) >= letters.size()) {
    log::Debug("ChangePlayerLetter: no letter in slot {}", index);
    return;
  }
  const Json data{{"bid", gd->board->id},
                  {"letter", letters[static_cast<size_t>(index)]},
                  {"place", std::to_string(index)}};
  // The price is the one of the offer, before the counter moves on.
  const int32_t price = ChangePrice();
  auto cb = [index, price](const Json& reply) { OnChangePlayerLetter(index, price, reply); };
  if (hooks().request) {
    hooks().request(ServerRequest::CHANGE_PLAYER_LETTER().Value, data, cb);
  } else {
    SocketController::Request(ServerRequest::CHANGE_PLAYER_LETTER().Value, data, cb, {}, [] {
      if (hooks().resynchroniseRack) hooks().resynchroniseRack();
    });
  }
}

void PanelHandlerChangeLetterPopup::OnChangePlayerLetter(int32_t index, int32_t price, const Json& reply) {
  log::Debug("ChangePlayerLetterResponse data: {}", json::ForLog{reply});
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player) return;
  const Json* letters = json::FindPath(reply, {"data", "letters"});
  // A rack that cannot be read changes nothing: the tiles would no longer match it.
  if (!letters || !gd->player->UpdateLetters(*letters)) return;
  if (hooks().updatePlayerLetters) hooks().updatePlayerLetters(index);
  gd->player->gold -= price;
  EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  gd->player->recycle += 1;
  if (hooks().updateRecycleCost) hooks().updateRecycleCost();
}

namespace {
Text* Label(Element& parent, const char* name, Vec2 pos, Vec2 size, float fontSize, Color color) {
  Element* e = parent.AddChild(name);
  e->setAnchoredPosition(pos).setSizeDelta(size);
  Text* t = e->add<Text>("", fontSize);
  t->color = color;
  return t;
}
}  // namespace

PanelHandlerChangeLetterPopup* BuildChangeLetterPopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerChangeLetterPopup>(parent, "ChangeLetterPopup");
  Element* base = p->panelBase;
  Image* dim = base->AddChild("Dim")->add<Image>();
  dim->element()->stretch();
  dim->color = Color{0, 0, 0, 0.6f};
  dim->element()->add<Button>()->onClick.AddListener(BindAlive(p, [p] { p->ButtonClose(); }));

  Element* card = base->AddChild("Card");
  card->setSizeDelta({400, 420});
  card->add<Image>()->setSprite("panel");
  const Color ink{0.15f, 0.15f, 0.2f, 1};
  p->textFieldTitle = Label(*card, "textFieldTitle", {0, 170}, {360, 44}, 28, ink);
  p->textFieldTitle->fontStyle = FontStyle::Bold;
  p->textFieldMain = Label(*card, "textFieldMain", {0, 90}, {360, 100}, 18, ink);

  Element* tile = card->AddChild("Tile");
  tile->setAnchoredPosition({0, -30}).setSizeDelta({96, 96});
  tile->add<Image>()->setSprite("tile");
  p->textFieldLetter = Label(*tile, "textFieldLetter", {0, 0}, {90, 90}, 52, ink);
  p->textFieldLetter->fontStyle = FontStyle::Bold;
  p->textFieldPoint = Label(*tile, "textFieldPoint", {30, -30}, {30, 30}, 16, ink);

  Element* buy = card->AddChild("Purchase");
  buy->setAnchoredPosition({0, -140}).setSizeDelta({260, 64});
  p->buttonPurchase = BuildPurchaseButton(*buy);

  Element* close = card->AddChild("ButtonClose");
  close->setAnchors({1, 1}, {1, 1}).setAnchoredPosition({-24, -24}).setSizeDelta({40, 40});
  close->add<Image>()->setSprite("icon_close");
  close->add<ButtonTint>();
  close->add<Button>()->onClick.AddListener(BindAlive(p, [p] { p->ButtonClose(); }));
  return p;
}

}  // namespace lv
