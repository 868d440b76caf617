// The shop's layout: a header with the back button and the title, and under it a scrolled
// column that starts with the gold section's banner (the 135 units of the header part) and goes
// on with the gold-pack cards, three to a row of 225 units.
#include "core/LVColor.h"
#include "core/Localization.h"
#include "economy/PanelHandlerShop.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/ScrollRect.h"

namespace lv {
namespace {

using namespace kit;

constexpr float kHeader = 64;
constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};

// One card: the pack's picture on a light plate, its name, its description, the buy button.
void ShopCard(Element& card) {
  Picture(card, "panel", {.sliced = true});
  Element* container = Place(card, "ItemImageContainer", Anchored(kTop, {0, -10}, {124, 88}));
  Element* plate = Place(*container, "PanelImage", Fill());
  Picture(*plate, "rounded", {.tint = Color{0.93f, 0.95f, 0.98f, 1}, .sliced = true});
  Picture(*plate, "ItemImage", Fill({8, 6}, {-8, -6}), "", {.keepAspect = true});
  // Name and two lines of description between the picture and the buy button, clear of both.
  Label(card, "textName", Anchored(kTop, {0, -100}, {132, 26}),
        {.size = 19, .style = FontStyle::Bold, .color = kInk});
  Label(card, "textDescription", Anchored(kTop, {0, -126}, {130, 34}),
        {.size = 12, .color = Color{0.35f, 0.38f, 0.45f, 1}, .wrap = true});
  Element* buy = Place(card, "ButtonBuy", Anchored(kBottom, {0, 10}, {128, 40}));
  MakeButton(*buy, {.sprite = "button_gold"});
  Caption(*buy, {.size = 17, .style = FontStyle::Bold}, "", {6, 0}, {-6, 0});
}

}  // namespace

PanelHandlerShop* BuildPanelHandlerShop(Element& parent, bool overScene) {
  Element* holder = Place(parent, "PanelHandlerShop", Fill());
  auto* shop = holder->add<PanelHandlerShop>();
  Element* base = Place(*holder, "Panel", Fill());
  base->add<CanvasGroup>();
  shop->panelBase = base;
  // Over a game the shop brings its own ground and takes every touch meant for the board.
  if (overScene) Picture(*base, "background", {.hits = true});

  Element* header = Place(*base, "Header", TopStrip(0, kHeader));
  Picture(*header, "", {.tint = Color{0, 0, 0, 0.22f}});
  MakeButton(*header, "ButtonBack", Anchored(kLeft, {14, 0}, {48, 48}),
             {.sprite = "icon_back", .sliced = false}, BindAlive(shop, [shop] { shop->Back(); }));
  shop->textTitle = Label(*header, "textTitle", Center({0, 0}, {300, 44}),
                          {.size = 30, .style = FontStyle::Bold}, Localization::SHOP());

  ScrollList list = AddScrollList(*base, "Scroll", Fill({0, 0}, {0, -kHeader}), "PanelShopItemsBaseScroll");
  shop->panelShopItemsBaseScroll = list.content;
  shop->scroll = list.scroll;

  // The gold section's banner: the 135 units the content starts with.
  Element* banner = Place(*list.content, "GoldSection", Anchored(kTop, {0, -14}, {440, 108}));
  Picture(*banner, "panel_dark", {.sliced = true});
  Picture(*banner, "Icon", Anchored(kLeft, {22, 0}, {72, 72}), "icon_gold", {.keepAspect = true});
  shop->goldPacksTitle = Label(*banner, "goldPacksTitle", Fill({110, 0}, {-20, 0}),
                               {.size = 34, .style = FontStyle::Bold, .align = TextAnchor::MiddleLeft});

  Element* grid = Place(*list.content, "panelGoldPackItemsGrid", TopStrip(-135, 0));
  grid->rt.setOffsetMin({12, grid->rt.offsetMin().y});
  grid->rt.setOffsetMax({-12, grid->rt.offsetMax().y});
  auto* cells = grid->add<GridLayoutGroup>();
  cells->cellSize = {144, 215};
  cells->spacing = {8, 10};
  cells->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  cells->constraintCount = 3;
  cells->childAlignment = TextAnchor::UpperCenter;
  shop->panelGoldPackItemsGrid = grid;
  shop->cardTemplate = ShopCard;
  return shop;
}

}  // namespace lv
