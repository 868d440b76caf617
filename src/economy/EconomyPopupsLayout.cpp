// The layouts of the economy's popups and of the lobby's reward button: a card over a dark
// veil, a title, a text, a picture and the price button, like the other popups of the game.
#include "core/Localization.h"
#include "economy/ButtonPurchaseHandler.h"
#include "economy/ButtonRewardVideoHandler.h"
#include "economy/EconomyLayouts.h"
#include "economy/PanelHandlerFillEnergyPopup.h"
#include "economy/PanelHandlerOpenPresentPopup.h"
#include "economy/PanelHandlerSinglePurchasePopup.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "screens/LocalizedText.h"

namespace lv {
namespace {

using namespace kit;

constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};
constexpr Color kSoftInk{0.30f, 0.33f, 0.40f, 1};

// The veil, the card and its close button; returns the card.
template <class Popup>
Element* Card(Popup* p, Vec2 size) {
  Element* base = p->panelBase;
  Dim(*base)->element()->add<Button>()->onClick.AddListener(BindAlive(p, [p] { p->FadeOutPanels(); }));
  Element* card = Place(*base, "Card", Center({0, 10}, size));
  Picture(*card, "panel", {.sliced = true, .hits = true});
  MakeButton(*card, "ButtonClose", Anchored(kTopRight, {-14, -14}, {40, 40}),
             {.sprite = "icon_close", .tint = kSoftInk, .sliced = false},
             BindAlive(p, [p] { p->FadeOutPanels(); }));
  return card;
}

}  // namespace

PanelHandlerSinglePurchasePopup* BuildSinglePurchasePopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerSinglePurchasePopup>(parent, "SinglePurchasePopup");
  Element* card = Card(p, {420, 470});
  p->imageItem = Picture(*card, "imageItem", Anchored(kTop, {0, -34}, {120, 120}), "", {.keepAspect = true});
  p->textTitle = Label(*card, "textTitle", Anchored(kTop, {0, -168}, {370, 44}),
                       {.size = 28, .style = FontStyle::Bold, .color = kInk});
  p->textDescription = Label(*card, "textDescription", Anchored(kTop, {0, -218}, {370, 110}),
                             {.size = 18, .color = kSoftInk, .wrap = true});
  Element* buy = Place(*card, "Purchase", Anchored(kBottom, {0, 34}, {300, 64}));
  p->buttonPurchase = BuildPurchaseButton(*buy);
  return p;
}

PanelHandlerFillEnergyPopup* BuildFillEnergyPopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerFillEnergyPopup>(parent, "FillEnergyPopup");
  Element* card = Card(p, {420, 500});
  Picture(*card, "Icon", Anchored(kTop, {0, -30}, {96, 96}), "icon_energy", {.keepAspect = true});
  p->textFieldTitle = Label(*card, "textFieldTitle", Anchored(kTop, {0, -134}, {370, 44}),
                            {.size = 28, .style = FontStyle::Bold, .color = kInk});
  p->textFieldMain = Label(*card, "textFieldMain", Anchored(kTop, {0, -178}, {370, 84}),
                           {.size = 18, .color = kSoftInk, .wrap = true});
  // Above the gem button, while the gems fall short: where gems come from.
  p->textEarnGems = Label(*card, "textEarnGems", Anchored(kTop, {0, -264}, {384, 56}),
                          {.size = 15, .style = FontStyle::Italic, .color = kInk, .wrap = true});
  p->textEarnGems->element()->SetActive(false);
  p->containerButtonGem = Place(*card, "ContainerButtonGem", Anchored(kBottom, {0, 112}, {300, 64}));
  p->buttonPurchase = BuildPurchaseButton(*p->containerButtonGem);
  p->containerButtonVideo = Place(*card, "ContainerButtonVideo", Anchored(kBottom, {0, 32}, {300, 64}));
  Element* video = Place(*p->containerButtonVideo, "ButtonWatchVideo", Fill());
  MakeButton(*video, {.sprite = "button_primary"}, BindAlive(p, [p] { p->ButtonRewardVideoPressed(); }));
  Picture(*video, "Icon", Anchored(kLeft, {34, 0}, {40, 40}), "icon_play", {.keepAspect = true});
  p->textWatchVideo = Label(*video, "Text", Fill({64, 0}, {-16, 0}), {.size = 22, .style = FontStyle::Bold});
  p->containerButtonVideo->SetActive(false);
  return p;
}

PanelHandlerOpenPresentPopup* BuildOpenPresentPopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerOpenPresentPopup>(parent, "OpenPresentPopup");
  Element* card = Card(p, {420, 420});
  Picture(*card, "Icon", Anchored(kTop, {0, -26}, {80, 80}), "icon_reward",
          {.tint = Color{0.95f, 0.35f, 0.55f, 1}, .keepAspect = true});
  p->textFieldTitle = Label(*card, "textFieldTitle", Anchored(kTop, {0, -116}, {370, 44}),
                            {.size = 26, .style = FontStyle::Bold, .color = kInk});
  constexpr int kSlots = 3;
  for (int i = 0; i < kSlots; ++i) {
    Element* slot = Place(*card, "Present" + std::to_string(i), Center({(i - 1) * 120.f, -10}, {110, 120}));
    Picture(*slot, "rounded", {.tint = Color{0.93f, 0.95f, 0.98f, 1}, .sliced = true});
    p->imagePresents.push_back(
        Picture(*slot, "Image", Anchored(kTop, {0, -10}, {64, 64}), "", {.keepAspect = true}));
    p->textPresents.push_back(Label(*slot, "Text", Anchored(kBottom, {0, 8}, {100, 30}),
                                    {.size = 18, .style = FontStyle::Bold, .color = kInk}));
    slot->SetActive(false);
  }
  MakeButton(*card, "ButtonPositive", Anchored(kBottom, {0, 30}, {240, 60}), {.sprite = "button_primary"},
             BindAlive(p, [p] { p->ButtonClickPositive(); }));
  Caption(*card->find("ButtonPositive"), {.size = 24, .style = FontStyle::Bold}, Localization::OKAY());
  return p;
}

ButtonRewardVideoHandler* BuildRewardVideoButton(Element& parent, Vec2 position) {
  Element* e = Place(parent, "ButtonRewardVideo", Center(position, {92, 116}));
  Picture(*e, "", {.tint = Color{1, 1, 1, 0}, .hits = true});
  auto* button = e->add<Button>();
  Element* container = Place(*e, "BoxContainer", Anchored(kTop, {0, -6}, {84, 84}));
  auto* h = e->add<ButtonRewardVideoHandler>();
  h->button = button;
  h->boxContainer = container;
  h->rewardBox = Picture(*container, "RewardBox", Anchored(kBottom, {0, 0}, {70, 56}), "reward_box",
                         {.keepAspect = true});
  h->rewardCover =
      Picture(*container, "RewardCover", Center({0, 14}, {78, 30}), "reward_lid", {.keepAspect = true});
  // The caption keeps to the button's width and shrinks to fit it (both languages).
  h->textInfo = Label(*e, "textInfo", Anchored(kBottom, {0, 0}, {92, 24}),
                      {.size = 14, .style = FontStyle::Bold}, Localization::WATCH_REWARD_VIDEO());
  LocalizedText::Attach(h->textInfo, "WATCH_REWARD_VIDEO");  // it stays in the lobby across a language change
  return h;
}

}  // namespace lv
