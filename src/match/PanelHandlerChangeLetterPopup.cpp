/*
 * Runs the sale of one letter swap, from the offer to the server's answer. OfferLetterChange fills
 * and opens the popup, the price button calls the stored action, ChangePlayerLetter sends the
 * request and OnChangePlayerLetter applies the reply to the player's data. The popup closes as
 * soon as the action has run, without waiting for the answer. The board screen and the request
 * layer are reached through one shared set of hooks, and the price follows from the player's count
 * of earlier changes.
 */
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
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Tween.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerChangeLetterPopup* PanelHandlerChangeLetterPopup::Instance() {
  return SingleInstance<PanelHandlerChangeLetterPopup>::Get();
}

// One set for the whole program, created on first use and independent of any popup object. That is
// why the static request functions work even with no popup in the scene.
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

// Without global data or a player the count is taken as 0, which gives the base price CH_LTR.
// After two changes the next one costs CH_LTR + 2 × CH_LTR_INC.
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
    // Point values depend on the current language; a letter without a value there leaves the
    // corner blank instead of showing 0.
    const auto value = Constants::LetterPoint(GlobalData::currentLanguage, textLetter);
    textFieldPoint->text = value ? std::to_string(*value) : "";
  }
  // The button reads this member when pressed, so opening the popup again with another action
  // replaces the earlier one.
  functionPositive = std::move(positive);
  if (buttonPurchase) {
    buttonPurchase->init(ButtonPurchaseHandler::Currency::Gold, amount, Localization::PURCHASE(),
                         BindAlive(this, [this] {
                           // The action runs before the popup closes, so the request has already
                           // been handed over when the fade begins.
                           if (functionPositive) functionPositive();
                           Close();
                         }));
  }
  if (CanvasGroup* g = group()) g->alpha = 0;
  // The letter goes into the bin: its lid opens with the offer and closes with it.
  if (!isShown() && hooks().playBinSound) hooks().playBinSound(true);
  FadeInPanels();
}

void PanelHandlerChangeLetterPopup::ButtonClose() { Close(); }

void PanelHandlerChangeLetterPopup::Close() {
  // Checked before fading out for the same reason: closing twice, or closing a hidden popup, gives
  // no second sound.
  if (isShown() && hooks().playBinSound) hooks().playBinSound(false);
  FadeOutPanels();
}

void PanelHandlerChangeLetterPopup::OfferLetterChange(const std::string& letter, int32_t index) {
  PanelHandlerChangeLetterPopup* popup = Instance();
  if (!popup) {
    log::Debug("PanelHandlerChangeLetterPopup: no popup in this scene");
    return;
  }
  // Only the slot is captured. The letter passed here is for display; the request reads the slot's
  // letter again when the player pays.
  popup->ShowPanel(Localization::CHANGE_LETTER_TITLE(), Localization::CHANGE_LETTER_TEXT(), letter,
                   ChangePrice(), [index] { ChangePlayerLetter(index); });
}

void PanelHandlerChangeLetterPopup::ChangePlayerLetter(int32_t index) {
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player || !gd->board) return;
  const auto& letters = gd->player->letters;
  // The negative test has to come first, because the cast would turn -1 into a huge index. Nothing
  // is sent for a bad slot.
  if (index < 0 || static_cast<size_t>(index) >= letters.size()) {
    log::Debug("ChangePlayerLetter: no letter in slot {}", index);
    return;
  }
  // The slot travels as text: index 3 becomes "3".
  const Json data{{"bid", gd->board->id},
                  {"letter", letters[static_cast<size_t>(index)]},
                  {"place", std::to_string(index)}};
  // The price is the one of the offer, before the counter moves on.
  const int32_t price = ChangePrice();
  // Slot and price are copied into the callback, since the reply arrives after this function has
  // returned.
  auto cb = [index, price](const Json& reply) { OnChangePlayerLetter(index, price, reply); };
  SendRequest(hooks().request, ServerRequest::CHANGE_PLAYER_LETTER().Value, data, cb, {}, [] {
    if (hooks().resynchroniseRack) hooks().resynchroniseRack();
  });
}

// Order matters here: the rack data is replaced first, then the board screen redraws the slot from
// it. Gold drops before the top panel is told to refresh, and the counter rises before the price
// is updated, so each display reads the new value. After a first change the counter goes from 0 to
// 1 and the price shown becomes CH_LTR + CH_LTR_INC.
void PanelHandlerChangeLetterPopup::OnChangePlayerLetter(int32_t index, int32_t price, const Json& reply) {
  log::Debug("ChangePlayerLetterResponse data: {}", json::ForLog{reply});
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player) return;
  const Json* letters = json::FindPath(reply, {"data", "letters"});
  // A rack that cannot be read changes nothing: the tiles would no longer match it.
  if (!letters || !gd->player->UpdateLetters(*letters)) return;
  if (hooks().updatePlayerLetters) hooks().updatePlayerLetters(index);
  // Uses the price fixed at sending, not a fresh ChangePrice(), so the deduction matches that
  // request.
  gd->player->gold -= price;
  EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  gd->player->recycle += 1;
  if (hooks().updateRecycleCost) hooks().updateRecycleCost();
}

PanelHandlerChangeLetterPopup* BuildChangeLetterPopup(Element& parent) {
  using namespace kit;
  auto* p = AddFadingScreen<PanelHandlerChangeLetterPopup>(parent, "ChangeLetterPopup");
  Element* base = p->panelBase;
  // A touch on the dimmed area declines the offer. The card below takes hits itself, so touches on
  // it do not fall through and close the popup.
  Dim(*base)->element()->add<Button>()->onClick.AddListener(BindAlive(p, [p] { p->ButtonClose(); }));

  Element* card = Place(*base, "Card", Center({0, 0}, {400, 420}));
  Picture(*card, "panel", {.sliced = true, .hits = true});
  const Color ink{0.15f, 0.15f, 0.2f, 1};
  p->textFieldTitle = Label(*card, "textFieldTitle", Center({0, 170}, {360, 44}),
                            {.size = 28, .style = FontStyle::Bold, .color = ink});
  p->textFieldMain =
      Label(*card, "textFieldMain", Center({0, 90}, {360, 100}), {.size = 18, .color = ink, .wrap = true});

  Element* tile = Place(*card, "Tile", Center({0, -30}, {96, 96}));
  Picture(*tile, "tile");
  p->textFieldLetter = Label(*tile, "textFieldLetter", Center({0, 0}, {90, 90}),
                             {.size = 52, .style = FontStyle::Bold, .color = ink});
  // A 30-unit box centred 30 right and 30 down covers 15 to 45 from the tile's middle, staying 3
  // units inside the edge of the 96-unit tile.
  p->textFieldPoint = Label(*tile, "textFieldPoint", Center({30, -30}, {30, 30}), {.size = 16, .color = ink});

  p->buttonPurchase = BuildPurchaseButton(*Place(*card, "Purchase", Center({0, -140}, {260, 64})));

  // Dark on the light card, as on the other popups: the icon itself is white.
  const Color closeInk{0.30f, 0.33f, 0.40f, 1};
  MakeButton(*card, "ButtonClose", Anchored(kTopRight, {-12, -12}, {40, 40}),
             {.sprite = "icon_close", .tint = closeInk, .sliced = false},
             BindAlive(p, [p] { p->ButtonClose(); }));
  return p;
}

}  // namespace lv
