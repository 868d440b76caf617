// The letters screen's layout: a scrolled grid of letter entries (four to a row) and, over it,
// the upgrade panel of the tapped letter.
#include "match/PanelHandlerLetters.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {
Element* Box(Element& parent, const char* name, Vec2 pos, Vec2 size) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setAnchoredPosition(pos).setSizeDelta(size);
  return e;
}
Text* Label(Element& parent, const char* name, Vec2 pos, Vec2 size, float fontSize,
            Color color = Color::White(), const char* text = "") {
  Element* e = Box(parent, name, pos, size);
  Text* t = e->add<Text>(text, fontSize);
  t->wrap = false;
  t->bestFit = true;
  t->maxSize = fontSize;
  t->minSize = 8;
  t->color = color;
  return t;
}
Button* MakeButton(Element& e, const char* sprite) {
  Image* i = e.add<Image>();
  i->setSprite(sprite);
  i->type = Image::Type::Sliced;
  Button* b = e.add<Button>();
  e.add<ButtonTint>();
  return b;
}

constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};

// One entry: the letter on a tile and the card counter under it.
void LetterEntry(Element& root) {
  root.add<Image>()->color = Color{1, 1, 1, 0};  // takes the tap over the whole cell
  root.add<Button>();
  Element* tile = Box(root, "LetterBase", {0, 12}, {70, 70});
  tile->add<Image>()->setSprite("tile");
  Element* letter = tile->AddChild("Text");
  letter->stretch();
  Text* t = letter->add<Text>("", 40);
  t->color = kInk;
  t->fontStyle = FontStyle::Bold;
  Element* exp = Box(root, "PanelExp", {0, -38}, {96, 22});
  exp->add<Image>()->setSprite("pill");
  Element* count = exp->AddChild("Text");
  count->stretch();
  Text* c = count->add<Text>("", 15);
  c->wrap = false;
}
}  // namespace

PanelHandlerLetters* BuildPanelHandlerLetters(Element& screens) {
  auto* h = AddFadingScreen<PanelHandlerLetters>(screens, "PanelHandlerLetters");
  Element* base = h->panelBase;

  // The grid, scrolled vertically inside the screen.
  Element* content = base->AddChild("PanelLetterBase");
  content->stretch({20, 20}, {-20, -20});
  content->add<Image>()->setSprite("panel");
  content->get<Image>()->type = Image::Type::Sliced;
  content->add<Mask>()->showMaskGraphic = true;
  h->panelLetterBase = content;
  Element* grid = content->AddChild("PanelLetterGrid");
  grid->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1});
  auto* layout = grid->add<GridLayoutGroup>();
  layout->cellSize = {100, 100};
  layout->spacing = {6, 10};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = PanelHandlerLetters::kPerRow;
  layout->childAlignment = TextAnchor::UpperCenter;
  layout->padding.top = 10;
  h->panelLetterGrid = grid;
  auto* scroll = content->add<ScrollRect>();
  scroll->content = grid;
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  h->letterTemplate = LetterEntry;

  // The upgrade panel of one letter.
  Element* up = base->AddChild("PanelUpgradeBase");
  up->stretch();
  up->add<Image>()->color = Color{0, 0, 0, 0.6f};
  up->add<Button>();  // touches behind the panel go nowhere
  h->panelUpgradeBase = up;
  auto* u = up->add<PanelHandlerLetterUpgradeBase>();
  h->upgradeBase = u;
  Element* card = Box(*up, "Window", {0, 0}, {420, 360});
  card->add<Image>()->setSprite("panel");
  card->get<Image>()->type = Image::Type::Sliced;
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -110.0f : 110.0f;
    Element* tile = Box(*card, side == 0 ? "TileLeft" : "TileRight", {x, 70}, {90, 90});
    tile->add<Image>()->setSprite("tile");
    Text* letter = Label(*tile, "Letter", {0, 0}, {90, 90}, 52, kInk);
    letter->fontStyle = FontStyle::Bold;
    Text* level =
        Label(*card, side == 0 ? "txtCurrentLetterLevel" : "txtNextLetterLevel", {x, 0}, {90, 30}, 22);
    if (side == 0) {
      u->txtLetterL = letter;
      u->txtCurrentLetterLevel = level;
    } else {
      u->txtLetterR = letter;
      u->txtNextLetterLevel = level;
    }
  }
  Label(*card, "Arrow", {0, 70}, {60, 60}, 40, Color::White(), ">");
  Element* price = Box(*card, "Price", {0, -50}, {200, 40});
  Image* gold = Box(*price, "IconGold", {-50, 0}, {30, 30})->add<Image>();
  gold->setSprite("icon_gold");
  u->txtUpgradePrice = Label(*price, "txtUpgradePrice", {20, 0}, {110, 36}, 26);
  Element* upgrade = Box(*card, "ButtonUpdate", {0, -115}, {240, 56});
  MakeButton(*upgrade, "button_primary")
      ->onClick.AddListener(Bind(u, &PanelHandlerLetterUpgradeBase::ButtonUpdate));
  u->txtUpgrade = Label(*upgrade, "Text", {0, 0}, {220, 44}, 22);
  Element* close = Box(*card, "ButtonClose", {180, 150}, {48, 48});
  MakeButton(*close, "button_round")->onClick.AddListener(Bind(h, &PanelHandlerLetters::CloseUpgradeWindow));
  Image* x = Box(*close, "Icon", {0, 0}, {26, 26})->add<Image>();
  x->setSprite("icon_close");
  return h;
}

}  // namespace lv
